/*
 * Walks the name map once, front to back, noting where each entry starts and checking its bounds,
 * terminator and hashes. The first failure goes into the cursor and ends the loop, and the list is
 * then emptied, so a caller gets either every position or none.
 */
#include "package/name_map.h"

#include <stddef.h>

#include "package/header_cursor.h"
#include "package/name_hash.h"

namespace vantrel {

bool ReadNameMap(const unsigned char* data, uint64_t limit, uint64_t offset, int32_t count,
                 bool hashes, std::vector<uint32_t>* entries, uint64_t* end,
                 HeaderProblem* problem) {
  entries->clear();
  Cursor c = MakeCursor(data, limit, offset);
  const uint64_t entryMinimum = hashes ? 8 : 4;
  // Dividing keeps a huge count from overflowing and bounds the resize below: 80 bytes left with
  // hashes admit at most 10 entries. The offset is tested first because limit - offset would
  // otherwise wrap.
  if (count < 0 || offset > limit ||
      static_cast<uint64_t>(count) > (limit - offset) / entryMinimum) {
    *problem = HeaderProblem{"name count does not fit the file", offset};
    return false;
  }
  entries->resize(static_cast<size_t>(count));
  uint32_t* positions = entries->data();
  const uint64_t tail = hashes ? 4 : 0;
  uint64_t pos = offset;
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t at = pos;
    positions[i] = static_cast<uint32_t>(at);
    // The FString, read here rather than by the cursor: it is the header's commonest item.
    if (limit - pos < 4) {
      Fail(c, "name entry runs past the end of the file", at);
      break;
    }
    const int32_t length = static_cast<int32_t>(LoadU32(data + pos));
    pos += 4;
    uint64_t bytes = 0;
    if (length > 0) {
      bytes = static_cast<uint64_t>(length);
    } else if (length < 0 && length != INT32_MIN) {
      // A negative length counts UTF-16 units, terminator included: -5 means 10 bytes.
      bytes = 2 * static_cast<uint64_t>(-static_cast<int64_t>(length));
    } else if (length == INT32_MIN) {
      Fail(c, "name entry runs past the end of the file", at);
      break;
    }
    // pos never passes limit here, so the subtraction cannot wrap; the hashes are counted in so
    // that their loads below stay inside too.
    if (limit - pos < bytes + tail) {
      Fail(c, "name entry runs past the end of the file", at);
      break;
    }
    if (bytes != 0 && (data[pos + bytes - 1] != 0 || (length < 0 && data[pos + bytes - 2] != 0))) {
      Fail(c, "string lacks its terminator", at);
      break;
    }
    pos += bytes;
    if (!hashes) continue;
    const uint16_t nonCase = LoadU16(data + pos), withCase = LoadU16(data + pos + 2);
    if (nonCase != 0 || withCase != 0) {  // both zero: left out, as many UE5 cooks do
      // The stored length includes the terminator but the hashes do not, hence the - 1. An entry
      // of length 0 has no text, so only zero hashes pass.
      const NameHashes expected =
          length > 0 ? HashNarrowName(data + at + 4, static_cast<uint32_t>(length) - 1)
          : length < 0 ? HashWideName(data + at + 4,
                                      static_cast<uint32_t>(-static_cast<int64_t>(length)) - 1)
                       : NameHashes{0, 0};
      if (nonCase != expected.nonCasePreserving || withCase != expected.casePreserving) {
        Fail(c, "name entry's hashes do not match its text", pos);
        break;
      }
    }
    pos += 4;
  }
  c.pos = pos;
  if (c.failed) {
    entries->clear();
    *problem = c.problem;
    return false;
  }
  *end = c.pos;
  return true;
}

}  // namespace vantrel
