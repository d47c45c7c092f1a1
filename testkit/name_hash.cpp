/*
 * Computes two 16-bit name hashes from two byte-wise CRC tables. CrcTables builds both tables on
 * first use; Crc32 and the case-preserving hashes read one, the case-folding hashes the other. The
 * byte-string overload of CasePreservingNameHash turns its text into units and calls the UTF-16
 * one, while the two NonCasePreservingNameHash overloads run separate loops, since a narrow name
 * feeds one byte per character and a wide one two.
 */
#include "name_hash.h"

#include <vector>

namespace vantrel_test {

namespace {

struct Tables {
  uint32_t zlib[256];   // reflected CRC-32, polynomial 0xEDB88320
  uint32_t older[256];  // most-significant bit first, polynomial 0x04C11DB7
};

const Tables& CrcTables() {
  static const Tables tables = [] {
    Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t z = i;
      for (int k = 0; k < 8; ++k) z = (z & 1) ? (z >> 1) ^ 0xEDB88320u : z >> 1;
      t.zlib[i] = z;
      uint32_t o = i << 24;
      // For i = 1 the set bit starts at bit 24, reaches bit 31 after seven shifts, and the eighth
      // gives older[1] = 0x04C11DB7.
      for (int k = 0; k < 8; ++k) o = (o & 0x80000000u) ? (o << 1) ^ 0x04C11DB7u : o << 1;
      t.older[i] = o;
    }
    return t;
  }();
  return tables;
}

}  // namespace

uint32_t Crc32(const unsigned char* bytes, size_t count) {
  const uint32_t* table = CrcTables().zlib;
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < count; ++i) crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFF];
  return ~crc;
}

uint16_t CasePreservingNameHash(const std::u16string& units) {
  std::vector<unsigned char> wide;
  for (char16_t u : units)
    wide.insert(wide.end(),
                {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8), 0, 0});
  return static_cast<uint16_t>(Crc32(wide.data(), wide.size()));
}

uint16_t CasePreservingNameHash(const std::string& name) {
  std::u16string units;
  for (unsigned char c : name) units.push_back(c);
  return CasePreservingNameHash(units);
}

uint16_t NonCasePreservingNameHash(const std::u16string& units) {
  const uint32_t* table = CrcTables().older;
  uint32_t h = 0;
  for (char16_t u : units) {
    // Folding looks at the whole unit before it is split, so a low byte that merely looks like a
    // letter, as in 0x0161, stays as it is.
    if (u >= u'a' && u <= u'z') u = static_cast<char16_t>(u - u'a' + u'A');
    h = (h >> 8) ^ table[(h ^ (u & 0xFF)) & 0xFF];
    h = (h >> 8) ^ table[(h ^ (u >> 8)) & 0xFF];
  }
  return static_cast<uint16_t>(h);
}

uint16_t NonCasePreservingNameHash(const std::string& name) {
  const uint32_t* table = CrcTables().older;
  uint32_t h = 0;
  for (unsigned char c : name) {
    const unsigned char b = (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
    h = (h >> 8) ^ table[(h ^ b) & 0xFF];
  }
  return static_cast<uint16_t>(h);
}

}  // namespace vantrel_test
