// Little-endian loads and stores at any alignment: every multi-byte value of a package file.
#ifndef VANTREL_PACKAGE_LITTLE_ENDIAN_H
#define VANTREL_PACKAGE_LITTLE_ENDIAN_H

#include <stdint.h>

namespace vantrel {

// Builds each value from single bytes by shifting and splits it the same way, so neither the
// pointer's alignment nor the host's byte order matters.
inline uint16_t LoadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline uint32_t LoadU32(const unsigned char* p) {
  // Each byte is widened before its shift: as a plain int, 0x80 shifted by 24 would reach the sign
  // bit.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline uint64_t LoadU64(const unsigned char* p) {
  return static_cast<uint64_t>(LoadU32(p)) | static_cast<uint64_t>(LoadU32(p + 4)) << 32;
}

inline void StoreU32(unsigned char* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline void StoreU64(unsigned char* p, uint64_t value) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace vantrel

#endif
