// Where a name first matches in a text, under the fold: the fast part of the name search.
// The scan looks for the positions where the name's first byte stands together with its last
// byte of another class than the first, so that a long run of the first byte holds no
// candidate. A block of 32 positions with many candidates is thinned by the name's next bytes
// 32 at a time; the candidates left are compared with the name, its first 64 bytes 16 at a
// time. When comparing costs too much for the bytes scanned (candidates that fail late in a
// long name), the rest of the text goes to the two-way search, so the time stays linear.
#ifndef VANTREL_TEXT_FIRST_MATCH_H
#define VANTREL_TEXT_FIRST_MATCH_H

#include <stddef.h>

#include "fold.h"

namespace vantrel {

// The work that comparing candidates may cost, beyond two units a byte scanned, before the
// rest of the text goes to the two-way search: four units for every candidate, one for every
// byte compared one by one (past the first 64, or all near the end of the text).
extern const size_t kVerifyAllowance;

// The leftmost i < end at which all m bytes of name (m >= 1) match text, or end. The bytes
// read are those before end + m - 1; a match must lie among them.
size_t FirstMatch(const Fold& fold, const unsigned char* name, size_t m,
                  const unsigned char* text, size_t end, size_t allowance);

}  // namespace vantrel

#endif
