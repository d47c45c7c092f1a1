/*
 * Trims a path within its own buffer, by writing a terminator or moving the caller's pointer.
 */
#include "package/path.h"

namespace vantrel {

void RemoveExtension(char* path) {
  for (int i = 0;; ++i) {
    // The zero written here also ends the loop.
    if (path[i] == '.') path[i] = 0;
    if (path[i] == 0) return;
  }
}

void TurnPathIntoFilename(char** path) {
  const char* s = *path;
  int lastSeparator = -1;
  for (int i = 0; s[i] != 0; ++i) {
    if (s[i] == '\\' || s[i] == '/') lastSeparator = i;
  }
  if (lastSeparator >= 0) *path += lastSeparator + 1;
}

}  // namespace vantrel
