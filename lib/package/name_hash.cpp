#include "package/name_hash.h"

#include "package/little_endian.h"

namespace vantrel {

namespace {

// Both hashes are table-driven CRCs updated as h = (h >> 8) ^ table[(h ^ byte) & 0xFF]. Being
// linear, each can take several bytes in one step: slice[k][i] is the change that byte i
// followed by k zero bytes makes. A narrow name's unit is one byte widened to four for the
// CRC-32, so four units make sixteen bytes of which only four are not zero.
struct Tables {
  uint32_t crc32[16][256];  // the zlib CRC-32, reflected polynomial 0xEDB88320
  uint32_t older[4][256];   // most significant bit first, polynomial 0x04C11DB7
};

Tables MakeTables() {
  Tables t;
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t reflected = i;
    for (int bit = 0; bit < 8; ++bit) {
      reflected = reflected & 1 ? reflected >> 1 ^ 0xEDB88320u : reflected >> 1;
    }
    t.crc32[0][i] = reflected;
    uint32_t msb = i << 24;
    for (int bit = 0; bit < 8; ++bit) msb = msb & 0x80000000u ? msb << 1 ^ 0x04C11DB7u : msb << 1;
    t.older[0][i] = msb;
  }
  for (uint32_t i = 0; i < 256; ++i) {
    for (int k = 1; k < 16; ++k) {
      const uint32_t previous = t.crc32[k - 1][i];
      t.crc32[k][i] = previous >> 8 ^ t.crc32[0][previous & 0xFF];
    }
    for (int k = 1; k < 4; ++k) {
      const uint32_t previous = t.older[k - 1][i];
      t.older[k][i] = previous >> 8 ^ t.older[0][previous & 0xFF];
    }
  }
  return t;
}

const Tables& TheTables() {
  static const Tables tables = MakeTables();
  return tables;
}

inline uint32_t Crc32Byte(const Tables& t, uint32_t crc, uint32_t byte) {
  return crc >> 8 ^ t.crc32[0][(crc ^ byte) & 0xFF];
}

inline uint32_t OlderByte(const Tables& t, uint32_t hash, uint32_t byte) {
  return hash >> 8 ^ t.older[0][(hash ^ byte) & 0xFF];
}

inline uint32_t Upper(uint32_t unit) { return unit >= 'a' && unit <= 'z' ? unit - 32 : unit; }

// Two narrow units, each widened to four bytes: eight bytes, the first and the fifth not zero.
inline uint32_t Crc32TwoUnits(const Tables& t, uint32_t crc, uint32_t a, uint32_t b) {
  crc ^= a;
  return t.crc32[7][crc & 0xFF] ^ t.crc32[6][crc >> 8 & 0xFF] ^ t.crc32[5][crc >> 16 & 0xFF] ^
         t.crc32[4][crc >> 24] ^ t.crc32[3][b];
}

// Four narrow units, each widened to four bytes: sixteen bytes, every fourth not zero.
inline uint32_t Crc32FourUnits(const Tables& t, uint32_t crc, uint32_t a, uint32_t b, uint32_t c,
                               uint32_t d) {
  crc ^= a;
  return t.crc32[15][crc & 0xFF] ^ t.crc32[14][crc >> 8 & 0xFF] ^ t.crc32[13][crc >> 16 & 0xFF] ^
         t.crc32[12][crc >> 24] ^ t.crc32[11][b] ^ t.crc32[7][c] ^ t.crc32[3][d];
}

inline uint32_t OlderFourBytes(const Tables& t, uint32_t hash, uint32_t word) {
  hash ^= word;
  return t.older[3][hash & 0xFF] ^ t.older[2][hash >> 8 & 0xFF] ^ t.older[1][hash >> 16 & 0xFF] ^
         t.older[0][hash >> 24];
}

}  // namespace

NameHashes HashNarrowName(const unsigned char* text, uint32_t count) {
  const Tables& t = TheTables();
  uint32_t crc = 0xFFFFFFFFu;
  uint32_t older = 0;
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const uint32_t a = text[i], b = text[i + 1], c = text[i + 2], d = text[i + 3];
    crc = Crc32FourUnits(t, crc, a, b, c, d);
    older = OlderFourBytes(t, older, Upper(a) | Upper(b) << 8 | Upper(c) << 16 | Upper(d) << 24);
  }
  if (i + 2 <= count) {
    crc = Crc32TwoUnits(t, crc, text[i], text[i + 1]);
    older = OlderByte(t, older, Upper(text[i]));
    older = OlderByte(t, older, Upper(text[i + 1]));
    i += 2;
  }
  if (i < count) {
    crc ^= text[i];
    crc = t.crc32[3][crc & 0xFF] ^ t.crc32[2][crc >> 8 & 0xFF] ^ t.crc32[1][crc >> 16 & 0xFF] ^
          t.crc32[0][crc >> 24];
    older = OlderByte(t, older, Upper(text[i]));
  }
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
    older = OlderByte(t, older, folded & 0xFF);
    older = OlderByte(t, older, folded >> 8);
  }
  return NameHashes{static_cast<uint16_t>(older), static_cast<uint16_t>(~crc)};
}

}  // namespace vantrel
