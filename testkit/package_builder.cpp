/*
 * Lays out a synthetic package in one growing byte vector: summary, name table, a 64-byte table,
 * then the body. BuildPackage notes positions as the vector grows and patches the summary's seven
 * offset words last, once the end is known. Word and SetWord read and write little-endian words in
 * place and do not check pos, so the four bytes from pos on must lie within the vector.
 */
#include "package_builder.h"

#include <string.h>

#include "package/fixed_positions.h"

namespace vantrel_test {

namespace {

constexpr uint32_t kPackageTag = 0x9E2A83C1;
constexpr uint32_t kTableSize = 64;

void Append(Bytes& bytes, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  bytes.insert(bytes.end(), p, p + size);
}

void AppendWord(Bytes& bytes, uint32_t value) {
  const char le[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                      static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
  Append(bytes, le, 4);
}

}  // namespace

uint32_t Word(const Bytes& bytes, uint32_t pos) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
  // The top byte is cast before the shift, because as a promoted int a byte of 0x80 or more would
  // shift into the sign bit.
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

void SetWord(Bytes& bytes, uint32_t pos, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[pos + i] = static_cast<char>(value >> (8 * i));
}

Package BuildPackage(const std::vector<std::string>& names, size_t bodySize) {
  Package package;
  Bytes& bytes = package.bytes;
  // Summary: the tag, then filler that holds neither letters nor zero bytes.
  bytes.assign(kSummarySize, '\x11');
  SetWord(bytes, 0, kPackageTag);

  for (size_t i = 0; i < names.size(); ++i) {
    package.entries.push_back(static_cast<uint32_t>(bytes.size()));
    // The length counts the closing zero: "Cat" gives 4 and an entry of 4 + 4 + 4 = 12 bytes, so
    // as the only name it starts at 192 and the table at 204.
    AppendWord(bytes, static_cast<uint32_t>(names[i].size() + 1));
    Append(bytes, names[i].c_str(), names[i].size() + 1);
    AppendWord(bytes, 0x80A0C0E0u + static_cast<uint32_t>(i));  // the entry's hash
  }

  package.table = static_cast<uint32_t>(bytes.size());
  const uint32_t bodyStart = package.table + kTableSize;
  const uint32_t end = bodyStart + static_cast<uint32_t>(bodySize);
  bytes.resize(bodyStart, '\x22');
  SetWord(bytes, package.table + vantrel::kIndirectWordDistance,
          bodyStart);  // the data offset of the first export
  for (size_t i = 0; i < bodySize; ++i) {
    // A zero every 13 bytes keeps digit runs to 12 at most.
    bytes.push_back(i % 13 == 0 ? '\0' : static_cast<char>('0' + i % 10));
  }

  // Offsets into the file, each distinct, all behind the name table.
  const uint32_t words[7] = {bodyStart, package.table, package.table + 16, package.table + 48,
                             end,       end - 4,       package.table + 40};
  for (int i = 0; i < 7; ++i) SetWord(bytes, vantrel::kHeaderPatchOffsets[i], words[i]);
  return package;
}

}  // namespace vantrel_test
