/*
 * Looks for the name up to three times, each search resuming behind the string last found, so that
 * two names in one string count once. The first two hits give positions; the third search only
 * tells exactly two from more.
 */
#include "package/name_search.h"

#include <string.h>

#include "base/report.h"
#include "text/byte_scan.h"
#include "text/fold.h"
#include "text/search.h"
#include "package/fixed_positions.h"

namespace vantrel {

int FindNameEntries(const char* name, const char* text, unsigned int textLen, unsigned int* pos1,
                    unsigned int* pos2, const Sink& sink) {
  const int nameLen = static_cast<int>(strlen(name));
  Fold fold;
  BuildFold(&fold);
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  unsigned int start = 0;
  for (int found = 0; found < 3; ++found) {
    unsigned int r = FindPathFolded(fold, name, nameLen, text + start, textLen - start);
    // The result counts from start and 0 means no hit, so start is added to hits only; otherwise a
    // later miss would pass for a position.
    if (r != 0) r += start;
    if (found == 2) {
      if (r == 0) return 2;
      Report(sink, LineKind::kMoreThanTwo);
      return 3;
    }
    if (r == 0) {
      Report(sink, LineKind::kNotTwo);
      return found;
    }
    *(found == 0 ? pos1 : pos2) = r - kStringToEntry;
    // The next search starts on this string's terminator.
    start = static_cast<unsigned int>(FirstZero(t, r + 1, textLen));
  }
  return 3;
}

}  // namespace vantrel
