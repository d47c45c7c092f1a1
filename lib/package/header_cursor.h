// Reading a header front to back: a position in the buffer, and the first problem met. Every
// read is checked against the buffer in 64-bit arithmetic; a read that does not fit records
// the problem and fails, and so does every read after it.
#ifndef VANTREL_PACKAGE_HEADER_CURSOR_H
#define VANTREL_PACKAGE_HEADER_CURSOR_H

#include <stdint.h>

#include "package/header.h"
#include "package/little_endian.h"

namespace vantrel {

struct Cursor {
  const unsigned char* data;
  uint64_t size;
  uint64_t pos;
  bool failed;
  HeaderProblem problem;
};

inline Cursor MakeCursor(const unsigned char* data, uint64_t size, uint64_t pos) {
  return Cursor{data, size, pos, false, {"", 0}};
}

// Records the first problem; always false.
inline bool Fail(Cursor& c, const char* what, uint64_t at) {
  if (!c.failed) {
    c.failed = true;
    c.problem = HeaderProblem{what, at};
  }
  return false;
}

inline bool Fits(const Cursor& c, uint64_t count) {
  return !c.failed && c.pos <= c.size && count <= c.size - c.pos;
}

inline bool Skip(Cursor& c, uint64_t count, const char* what) {
  if (!Fits(c, count)) return Fail(c, what, c.pos);
  c.pos += count;
  return true;
}

inline bool ReadI32(Cursor& c, int32_t* value, const char* what) {
  if (!Fits(c, 4)) return Fail(c, what, c.pos);
  *value = static_cast<int32_t>(LoadU32(c.data + c.pos));
  c.pos += 4;
  return true;
}

inline bool ReadI64(Cursor& c, int64_t* value, const char* what) {
  if (!Fits(c, 8)) return Fail(c, what, c.pos);
  *value = static_cast<int64_t>(LoadU64(c.data + c.pos));
  c.pos += 8;
  return true;
}

// An FString: int32 length L including the terminator, then L bytes (L > 0) or -L UTF-16
// units (L < 0), the last of them zero; nothing for L = 0.
inline bool SkipFString(Cursor& c, const char* what) {
  const uint64_t at = c.pos;
  int32_t length;
  if (!ReadI32(c, &length, what)) return false;
  if (length == 0) return true;
  if (length == INT32_MIN) return Fail(c, what, at);
  const uint64_t units = length > 0 ? static_cast<uint64_t>(length)
                                    : static_cast<uint64_t>(-static_cast<int64_t>(length));
  const uint64_t unitSize = length > 0 ? 1 : 2;
  if (!Fits(c, units * unitSize)) return Fail(c, what, at);
  const unsigned char* last = c.data + c.pos + (units - 1) * unitSize;
  if (last[0] != 0 || (unitSize == 2 && last[1] != 0))
    return Fail(c, "string lacks its terminator", at);
  c.pos += units * unitSize;
  return true;
}

// A count read from the file that must not be negative and whose items, each at least
// itemSize bytes, must fit in what is left of the buffer.
inline bool ReadCount(Cursor& c, uint64_t itemSize, int32_t* count, const char* what) {
  const uint64_t at = c.pos;
  if (!ReadI32(c, count, what)) return false;
  if (*count < 0) return Fail(c, what, at);
  if (!Fits(c, static_cast<uint64_t>(*count) * itemSize)) return Fail(c, what, at);
  return true;
}

}  // namespace vantrel

#endif
