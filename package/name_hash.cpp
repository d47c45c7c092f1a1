/*
 * Computes the two 16-bit hashes of a name's text in one pass over its characters. One is a CRC-32
 * of the text as it stands, the other an older table hash of the text with a to z folded to upper
 * case, and the low half of each is returned. Both entry points share tables built on first use.
 */
#include "name_hash.h"

#include "little_endian.h"

namespace vantrel {

namespace {

struct Tables {
  uint32_t crc32[256];   // the zlib CRC-32, reflected, polynomial 0xEDB88320
  uint32_t older[256];   // most significant bit first, polynomial 0x04C11DB7
};

Tables MakeTables() {
  Tables t;
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t reflected = i;
    for (int bit = 0; bit < 8; ++bit) reflected = reflected & 1 ? reflected >> 1 ^ 0xEDB88320u : reflected >> 1;
    t.crc32[i] = reflected;
    uint32_t msb = i << 24;
    for (int bit = 0; bit < 8; ++bit) msb = msb & 0x80000000u ? msb << 1 ^ 0x04C11DB7u : msb << 1;
    t.older[i] = msb;
  }
  return t;
}

const Tables& TheTables() {
  static const Tables tables = MakeTables();
  return tables;
}

inline uint32_t Crc32Byte(const Tables& t, uint32_t crc, uint32_t byte) {
  return crc >> 8 ^ t.crc32[(crc ^ byte) & 0xFF];
}

// The table is built most significant bit first, yet the hash shifts right. Making the two agree
// would change the results.
inline uint32_t OlderByte(const Tables& t, uint32_t hash, uint32_t byte) {
  return hash >> 8 ^ t.older[(hash ^ byte) & 0xFF];
}

inline uint32_t Upper(uint32_t unit) { return unit >= 'a' && unit <= 'z' ? unit - 32 : unit; }

}  // namespace

NameHashes HashNarrowName(const unsigned char* text, uint32_t count) {
  const Tables& t = TheTables();
  uint32_t crc = 0xFFFFFFFFu;
  uint32_t older = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t unit = text[i];
    crc = Crc32Byte(t, crc, unit);
    // Three zero bytes widen the character to 32 bits, so ASCII text gives the same CRC here as in
    // HashWideName.
    crc = Crc32Byte(t, crc, 0);
    crc = Crc32Byte(t, crc, 0);
    crc = Crc32Byte(t, crc, 0);
    older = OlderByte(t, older, Upper(unit));
  }
  // With count 0 both hashes are 0, since the CRC's start value inverts to 0.
  return NameHashes{static_cast<uint16_t>(older), static_cast<uint16_t>(~crc)};
}

NameHashes HashWideName(const unsigned char* text, uint32_t count) {
  const Tables& t = TheTables();
  uint32_t crc = 0xFFFFFFFFu;
  uint32_t older = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t unit = LoadU16(text + 2 * i);
    crc = Crc32Byte(t, crc, unit & 0xFF);
    crc = Crc32Byte(t, crc, unit >> 8);
    crc = Crc32Byte(t, crc, 0);
    crc = Crc32Byte(t, crc, 0);
    const uint32_t folded = Upper(unit);
    // Two bytes go in for each unit, against one in HashNarrowName, so this hash depends on how
    // the text is stored.
    older = OlderByte(t, older, folded & 0xFF);
    older = OlderByte(t, older, folded >> 8);
  }
  return NameHashes{static_cast<uint16_t>(older), static_cast<uint16_t>(~crc)};
}

}  // namespace vantrel
