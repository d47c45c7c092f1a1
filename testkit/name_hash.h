// The two 16-bit hashes that follow each name-map entry's text (object version 504 and later).
#ifndef VANTREL_TESTKIT_NAME_HASH_H
#define VANTREL_TESTKIT_NAME_HASH_H

#include <stdint.h>

#include <string>

namespace vantrel_test {

// Low 16 bits of the zlib CRC-32 over the name's UTF-16 units, each widened to 4 little-endian
// bytes. `name` is an ANSI name: each byte is one unit.
uint16_t CasePreservingNameHash(const std::string& name);

// Low 16 bits of the older CRC (table built most-significant bit first from 0x04C11DB7, start 0,
// no final xor, updated as h = (h >> 8) ^ table[(h ^ byte) & 0xFF]) over the name's bytes with
// a-z folded to A-Z.
uint16_t NonCasePreservingNameHash(const std::string& name);

// The same for a name stored as UTF-16 (one that is not pure ASCII): the case-preserving hash
// over its units widened to 4 bytes, the other over each unit's low byte, then its high byte,
// with a-z folded.
uint16_t CasePreservingNameHash(const std::u16string& units);
uint16_t NonCasePreservingNameHash(const std::u16string& units);

// UTF-8 text as UTF-16 units (characters beyond the first plane as surrogate pairs).
std::u16string Utf16FromUtf8(const std::string& text);

}  // namespace vantrel_test

#endif
