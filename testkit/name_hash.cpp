#include "name_hash.h"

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
      for (int k = 0; k < 8; ++k) o = (o & 0x80000000u) ? (o << 1) ^ 0x04C11DB7u : o << 1;
      t.older[i] = o;
    }
    return t;
  }();
  return tables;
}

}  // namespace

uint16_t CasePreservingNameHash(const std::u16string& units) {
  const uint32_t* table = CrcTables().zlib;
  uint32_t crc = 0xFFFFFFFFu;
  for (char16_t u : units) {
    const unsigned char wide[4] = {static_cast<unsigned char>(u),
                                   static_cast<unsigned char>(u >> 8), 0, 0};
    for (unsigned char b : wide) crc = (crc >> 8) ^ table[(crc ^ b) & 0xFF];
  }
  return static_cast<uint16_t>(~crc);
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

std::u16string Utf16FromUtf8(const std::string& text) {
  std::u16string units;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < text.size(); ++k) {
      cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += 1 + extra;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(cp));
    }
  }
  return units;
}

}  // namespace vantrel_test
