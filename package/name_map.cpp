/*
 * Walks a name map entry by entry, noting where each one starts and checking stored hashes against
 * those computed from the text. The first problem stops the walk, and the end position is set only
 * on success.
 */
#include "name_map.h"

#include <stddef.h>

#include "header_cursor.h"
#include "name_hash.h"

namespace vantrel {

bool ReadNameMap(const unsigned char* data, uint64_t limit, uint64_t offset, int32_t count,
                 bool hashes, std::vector<uint32_t>* entries, uint64_t* end,
                 HeaderProblem* problem) {
  entries->clear();
  Cursor c = MakeCursor(data, limit, offset);
  // The smallest entry is a 4-byte length, plus 4 bytes of hashes if present. With 100 bytes left
  // and hashes, a count above 12 is refused before anything is reserved for it.
  const uint64_t entryMinimum = hashes ? 8 : 4;
  if (count < 0 || offset > limit ||
      static_cast<uint64_t>(count) > (limit - offset) / entryMinimum) {
    *problem = HeaderProblem{"name count does not fit the file", offset};
    return false;
  }
  entries->reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t at = c.pos;
    entries->push_back(static_cast<uint32_t>(at));
    if (!SkipFString(c, "name entry runs past the end of the file")) break;
    if (!hashes) continue;
    if (!Fits(c, 4)) {
      Fail(c, "name entry runs past the end of the file", at);
      break;
    }
    const uint16_t nonCase = LoadU16(data + c.pos), withCase = LoadU16(data + c.pos + 2);
    if (nonCase == 0 && withCase == 0) {  // left out, as many UE5 cooks do
      c.pos += 4;
      continue;
    }
    const int32_t length = static_cast<int32_t>(LoadU32(data + at));
    NameHashes expected{0, 0};
    if (length > 0) {
      // The length counts the terminator, which is not hashed: length 5 hashes 4 characters.
      expected = HashNarrowName(data + at + 4, static_cast<uint32_t>(length) - 1);
    } else if (length < 0) {
      // A negative length counts 16-bit units. It is widened before the sign change because
      // -INT32_MIN does not fit an int32_t.
      expected = HashWideName(data + at + 4, static_cast<uint32_t>(-static_cast<int64_t>(length)) - 1);
    }
    if (nonCase != expected.nonCasePreserving || withCase != expected.casePreserving) {
      Fail(c, "name entry's hashes do not match its text", c.pos);
      break;
    }
    c.pos += 4;
  }
  if (c.failed) {
    *problem = c.problem;
    return false;
  }
  *end = c.pos;
  return true;
}

}  // namespace vantrel
