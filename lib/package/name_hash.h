// The two 16-bit hashes a name entry carries behind its string (UE4 >= 504): the
// non-case-preserving one (the engine's older CRC over the upper-cased text) and the
// case-preserving one (the low half of the zlib CRC-32 over the UTF-16 units, each widened to
// four bytes). Both are over the text without its terminator.
#ifndef VANTREL_PACKAGE_NAME_HASH_H
#define VANTREL_PACKAGE_NAME_HASH_H

#include <stdint.h>

namespace vantrel {

struct NameHashes {
  uint16_t nonCasePreserving;
  uint16_t casePreserving;
};

// A Latin-1 name of `count` bytes.
NameHashes HashNarrowName(const unsigned char* text, uint32_t count);
// A UTF-16 name of `count` little-endian units.
NameHashes HashWideName(const unsigned char* text, uint32_t count);

}  // namespace vantrel

#endif
