// The two 16-bit hashes that follow each name-map entry's text (object version 504 and later),
// worked out one byte at a time the way the package format describes them: what tests check
// the library's hashes (package/name_hash.h, which the builder writes) against. Known values
// worked out apart from this code pin it in tests/real_package_test.
#ifndef VANTREL_TESTKIT_NAME_HASH_H
#define VANTREL_TESTKIT_NAME_HASH_H

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace vantrel_test {

// The standard CRC-32 (the zlib one: reflected polynomial 0xEDB88320, start and final xor
// 0xFFFFFFFF) over `count` bytes.
uint32_t Crc32(const unsigned char* bytes, size_t count);

// Low 16 bits of the CRC-32 over the name's UTF-16 units, each widened to 4 little-endian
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

}  // namespace vantrel_test

#endif
