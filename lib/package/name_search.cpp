#include "package/name_search.h"

#include <stdio.h>
#include <string.h>

#include "base/messages.h"
#include "text/byte_scan.h"
#include "text/fold.h"
#include "text/search.h"
#include "package/layout.h"

namespace vantrel {

int FindNameEntries(const char* name, const char* text, unsigned int textLen, unsigned int* pos1,
                    unsigned int* pos2) {
  const int nameLen = static_cast<int>(strlen(name));
  Fold fold;
  BuildFold(&fold);
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  unsigned int start = 0;
  for (int found = 0; found < 3; ++found) {
    unsigned int r = FindPathFolded(fold, name, nameLen, text + start, textLen - start);
    if (r != 0) r += start;
    if (found == 2) {
      if (r == 0) return 2;
      printf(VANTREL_MSG_MORE_THAN_TWO);
      return 3;
    }
    if (r == 0) {
      printf(VANTREL_MSG_NOT_TWO);
      return found;
    }
    *(found == 0 ? pos1 : pos2) = r - kStringToEntry;
    // The next search starts on this string's terminator.
    start = static_cast<unsigned int>(FirstZero(t, r + 1, textLen));
  }
  return 3;
}

void FindTwoStringPositions(const char* name, const char* text, unsigned int textLen,
                            unsigned int* pos1, unsigned int* pos2) {
  FindNameEntries(name, text, textLen, pos1, pos2);
}

}  // namespace vantrel
