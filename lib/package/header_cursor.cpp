/*
 * Steps a cursor over strings and counts, checking each size against the data before relying on it
 * and reporting a bad value at its own field's position.
 */
#include "package/header_cursor.h"

namespace vantrel {

bool SkipFString(Cursor& c, const char* what) {
  const uint64_t at = c.pos;
  int32_t length;
  if (!ReadI32(c, &length, what)) return false;
  if (length == 0) return true;
  if (length == INT32_MIN) return Fail(c, what, at);
  // A negative length counts two-byte units: -3 means 6 bytes, terminator included.
  const uint64_t units = length > 0 ? static_cast<uint64_t>(length) : static_cast<uint64_t>(-static_cast<int64_t>(length));
  const uint64_t unitSize = length > 0 ? 1 : 2;
  if (!Fits(c, units * unitSize)) return Fail(c, what, at);
  // Length 0 has already returned, so units - 1 cannot wrap.
  const unsigned char* last = c.data + c.pos + (units - 1) * unitSize;
  if (last[0] != 0 || (unitSize == 2 && last[1] != 0)) return Fail(c, "string lacks its terminator", at);
  c.pos += units * unitSize;
  return true;
}

bool ReadCount(Cursor& c, uint64_t itemSize, int32_t* count, const char* what) {
  const uint64_t at = c.pos;
  if (!ReadI32(c, count, what)) return false;
  if (*count < 0) return Fail(c, what, at);
  // The items themselves stay unread; a count of 3 with itemSize 8 needs 24 bytes.
  if (!Fits(c, static_cast<uint64_t>(*count) * itemSize)) return Fail(c, what, at);
  return true;
}

}  // namespace vantrel
