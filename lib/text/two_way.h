// A search whose time grows with the text and the name alone, whatever their bytes: the
// two-way string matching of Crochemore and Perrin, on the bytes' classes. The name search
// turns to it when a text keeps starting matches of the name that fail late.
#ifndef VANTREL_TEXT_TWO_WAY_H
#define VANTREL_TEXT_TWO_WAY_H

#include <stddef.h>

namespace vantrel {

// Leftmost position at which the m bytes of name (m >= 1) stand in the n bytes of text, bytes
// compared by their classes cls, or n when they stand nowhere. At most about 2n comparisons.
size_t TwoWayFind(const unsigned char* cls, const unsigned char* name, size_t m,
                  const unsigned char* text, size_t n);

}  // namespace vantrel

#endif
