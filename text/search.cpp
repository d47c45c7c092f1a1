/*
 * Finds the string that holds a name in two steps: a folded scan for the leftmost match, then a
 * walk back to the zero byte before it. Both public searches go through the same helper with a
 * fold they build themselves; the two-string search builds it once for its three passes. Each pass
 * searches the rest of the text behind the string found before.
 */
#include "search.h"

#include <stdio.h>
#include <string.h>

#include "../lib/messages.h"
#include "byte_scan.h"
#include "first_match.h"
#include "fold.h"

namespace vantrel {

namespace {

unsigned int FindPathFolded(const Fold& fold, const char* name, int nameLen, const char* text,
                            unsigned int textLen) {
  if (nameLen <= 0 || textLen <= static_cast<unsigned int>(nameLen)) return 0;
  const unsigned char* n = reinterpret_cast<const unsigned char*>(name);
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  const size_t m = static_cast<size_t>(nameLen);
  // The subtraction cannot wrap after the check above, and end is at least 1. It is also
  // FirstMatch's answer for no match.
  const size_t end = textLen - m;
  const size_t match = FirstMatch(fold, n, m, t, end, kVerifyAllowance);
  if (match == end) return 0;
  // The first match decides: its string starts behind the nearest zero byte in front of it,
  // looked for down to position 1.
  size_t zero;
  // Without such a zero the result is 0 even if a later match would have one.
  if (!LastZero(t, 1, match, &zero)) return 0;
  return static_cast<unsigned int>(zero + 1);
}

}  // namespace

unsigned int FindPath(const char* name, int nameLen, const char* text, unsigned int textLen) {
  // Checked here as well, so that hopeless input does not cost building the fold.
  if (nameLen <= 0 || textLen <= static_cast<unsigned int>(nameLen)) return 0;
  Fold fold;
  BuildFold(&fold);
  return FindPathFolded(fold, name, nameLen, text, textLen);
}

void FindTwoStringPositions(const char* name, const char* text, unsigned int textLen,
                            unsigned int* pos1, unsigned int* pos2) {
  const int nameLen = static_cast<int>(strlen(name));
  Fold fold;
  BuildFold(&fold);
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  unsigned int start = 0;
  for (int pass = 0; pass < 3; ++pass) {
    unsigned int r = FindPathFolded(fold, name, nameLen, text + start, textLen - start);
    // r counts from text + start; 0 must stay 0, as it means not found.
    if (r != 0) r += start;
    // The third pass only detects a surplus string; both positions are already stored.
    if (pass == 2) {
      if (r != 0) printf(VANTREL_MSG_MORE_THAN_TWO);
      return;
    }
    // When the second pass fails, *pos1 keeps the position from the first.
    if (r == 0) {
      printf(VANTREL_MSG_NOT_TWO);
      return;
    }
    *(pass == 0 ? pos1 : pos2) = r - 4;
    // The next pass starts on this string's terminator.
    start = static_cast<unsigned int>(FirstZero(t, r + 1, textLen));
  }
}

}  // namespace vantrel
