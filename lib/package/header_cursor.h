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
bool SkipFString(Cursor& c, const char* what);

// A count read from the file that must not be negative and whose items, each at least
// itemSize bytes, must fit in what is left of the buffer.
bool ReadCount(Cursor& c, uint64_t itemSize, int32_t* count, const char* what);

}  // namespace vantrel

#endif
