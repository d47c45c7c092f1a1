#include "text/first_match.h"

#include <ctype.h>

#include "text/byte_scan.h"
#include "text/two_way.h"

namespace vantrel {

const size_t kVerifyAllowance = 65536;

namespace {

// The account of verifying (first_match.h): what a candidate costs besides its bytes
// compared, and what each byte of text passed adds to the allowance.
const size_t kCandidateCost = 4;
const size_t kUnitsPerByte = 2;

bool IsSeparator(unsigned char c) { return c == '\\' || c == '/'; }

// Byte by byte with tolower itself, for a locale whose folding has no classes.
size_t FirstMatchByTolower(const unsigned char* name, size_t m, const unsigned char* text,
                           size_t end) {
  for (size_t i = 0; i < end; ++i) {
    size_t j = 0;
    while (j < m && (tolower(name[j]) == tolower(text[i + j]) ||
                     (IsSeparator(name[j]) && IsSeparator(text[i + j])))) {
      ++j;
    }
    if (j == m) return i;
  }
  return end;
}

// How many bytes of the name match the text from at on; the first is known to.
size_t MatchLength(const unsigned char* cls, const unsigned char* name, size_t m,
                   const unsigned char* at) {
  size_t j = 1;
  while (j < m && cls[name[j]] == cls[at[j]]) ++j;
  return j;
}

}  // namespace

size_t FirstMatch(const Fold& fold, const unsigned char* name, size_t m, const unsigned char* text,
                  size_t end, size_t allowance) {
  if (!fold.exact) return FirstMatchByTolower(name, m, text, end);
  const unsigned char* cls = fold.cls;
  size_t distance = m - 1;
  while (distance > 0 && cls[name[distance]] == cls[name[0]]) --distance;
  if (distance == 0) distance = m - 1;
  CandidateFilter filter;
  MakeCandidateFilter(cls, cls[name[0]], cls[name[distance]], distance, &filter);

  size_t work = 0;
  size_t base = 0;
  for (unsigned int mask = NextCandidates(filter, text, &base, end); mask != 0;
       base += 32, mask = NextCandidates(filter, text, &base, end)) {
    for (; mask != 0; mask &= mask - 1) {
      const size_t i = base + static_cast<size_t>(__builtin_ctz(mask));
      const size_t matched = MatchLength(cls, name, m, text + i);
      if (matched == m) return i;
      work += matched - 1 + kCandidateCost;
      if (work > allowance + kUnitsPerByte * i) {
        // No match starts at or before i: the rest of the text goes to the two-way search.
        const size_t from = i + 1;
        const size_t length = end + m - 1 - from;
        const size_t found = TwoWayFind(cls, name, m, text + from, length);
        return found == length ? end : from + found;
      }
    }
  }
  return end;
}

}  // namespace vantrel
