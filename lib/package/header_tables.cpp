/*
 * Walks the variable-sized tables behind the summary, moving one shared cursor past each and
 * checking object and name indices on the way. The file-local helpers read a single index, name or
 * string, and the table readers loop over them. A failed read returns false at once and the cursor
 * keeps the first problem, so callers can chain reads and test only the result. Offset fields and
 * string positions are collected in the caller's vectors as they are met, so after a failure these
 * may hold the entries read so far.
 */
#include "package/header_tables.h"

namespace vantrel {

namespace {

bool ObjectIndex(Cursor& c, const IndexLimits& limits, const char* what) {
  // The position is taken before the read so that a bad index is reported where it stands, not
  // behind it.
  const uint64_t at = c.pos;
  int32_t index;
  if (!ReadI32(c, &index, what)) return false;
  if (!ObjectIndexInside(limits, index)) return Fail(c, "object index outside the object maps", at);
  return true;
}

bool Name(Cursor& c, const IndexLimits& limits, const char* what) {
  const uint64_t at = c.pos;
  int32_t index;
  // An FName takes eight bytes: the index, then a four-byte number that is skipped without a
  // check.
  if (!ReadI32(c, &index, what) || !Skip(c, 4, what)) return false;
  if (!NameIndexInside(limits, index)) return Fail(c, "name index outside the name map", at);
  return true;
}

// An FString whose position is appended to *strings when that is given.
bool String(Cursor& c, const char* what, std::vector<uint32_t>* strings) {
  const uint64_t at = c.pos;
  if (!SkipFString(c, what)) return false;
  // Recorded only once the whole string has been checked; the position is that of the length
  // field, which is what FStringText expects.
  if (strings != nullptr) strings->push_back(static_cast<uint32_t>(at));
  return true;
}

}  // namespace

bool ReadDepends(Cursor& c, int32_t exportCount, const IndexLimits& limits) {
  // One entry per export, the biggest table besides the name and export maps: read without
  // the cursor's calls, every word still checked against the end.
  const char* what = "depends map runs past the end of the header";
  // The subtractions below are unsigned, so pos must not start beyond size. Later it advances only
  // by amounts already checked.
  if (c.failed || c.pos > c.size) return Fail(c, what, c.pos);
  uint64_t pos = c.pos;
  for (int32_t i = 0; i < exportCount; ++i) {
    if (c.size - pos < 4) return Fail(c, what, pos);
    const int32_t n = static_cast<int32_t>(LoadU32(c.data + pos));
    // Dividing the space left avoids multiplying n. With 20 bytes left, 4 go to the count and at
    // most (20 - 4) / 4 = 4 indices fit. Passing this check covers all loads of the inner loop.
    if (n < 0 || static_cast<uint64_t>(n) > (c.size - pos - 4) / 4) return Fail(c, what, pos);
    pos += 4;
    for (int32_t k = 0; k < n; ++k, pos += 4) {
      if (!ObjectIndexInside(limits, static_cast<int32_t>(LoadU32(c.data + pos)))) {
        return Fail(c, "object index outside the object maps", pos);
      }
    }
  }
  // The cursor takes the new position only when the whole table has been read.
  c.pos = pos;
  return true;
}

bool ReadSoftPackageReferences(Cursor& c, int32_t count, bool asNames,
                               const IndexLimits& limits, std::vector<int32_t>* names,
                               std::vector<uint32_t>* strings) {
  const char* what = "soft package references run past the end of the header";
  if (count < 0) return Fail(c, "soft package reference count is negative", c.pos);
  // Uses the smallest possible entry, 8 bytes for an FName or 4 for an FString's length, to reject
  // a huge count before looping. Longer strings are still checked one by one.
  if (!Fits(c, static_cast<uint64_t>(count) * (asNames ? 8 : 4))) return Fail(c, what, c.pos);
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t at = c.pos;
    if (asNames ? !Name(c, limits, what) : !String(c, what, strings)) return false;
    // Name has already checked these bytes, so the index can be loaded again directly.
    if (asNames && names != nullptr) names->push_back(static_cast<int32_t>(LoadU32(c.data + at)));
  }
  return true;
}

bool ReadSoftObjectPaths(Cursor& c, int32_t count, const IndexLimits& limits) {
  const char* what = "soft object paths run past the end of the header";
  if (count < 0) return Fail(c, "soft object path count is negative", c.pos);
  // 20 bytes is the least an entry takes: two FNames of 8 and the sub-path's length of 4.
  if (!Fits(c, static_cast<uint64_t>(count) * 20)) return Fail(c, what, c.pos);
  for (int32_t i = 0; i < count; ++i) {
    if (!Name(c, limits, what) || !Name(c, limits, what)) return false;
    const uint64_t at = c.pos;
    int32_t n;
    if (!ReadI32(c, &n, what)) return false;
    if (n == INT32_MIN) return Fail(c, what, at);
    // A negative n counts two-byte units, so -3 skips 6 bytes. Widening before the negation and
    // doubling keeps both from overflowing.
    const uint64_t bytes = n >= 0 ? static_cast<uint64_t>(n) : 2 * static_cast<uint64_t>(-static_cast<int64_t>(n));
    if (!Skip(c, bytes, what)) return false;
  }
  return true;
}

bool ReadSearchableNames(Cursor& c, const IndexLimits& limits) {
  const char* what = "searchable names run past the end of the header";
  int32_t n;
  // The least an entry takes is 8 bytes: its object index and its own count.
  if (!ReadCount(c, 8, &n, what)) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (!ObjectIndex(c, limits, what)) return false;
    int32_t m;
    if (!ReadCount(c, 8, &m, what)) return false;
    for (int32_t k = 0; k < m; ++k) {
      if (!Name(c, limits, what)) return false;
    }
  }
  return true;
}

bool ReadThumbnailTable(Cursor& c, std::vector<OffsetField>* offsets,
                        std::vector<uint32_t>* strings) {
  const char* what = "thumbnail table runs past the end of the header";
  int32_t n;
  // 12 bytes covers an entry with two empty strings: two lengths and the offset.
  if (!ReadCount(c, 12, &n, what)) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (!String(c, what, strings) || !String(c, what, strings)) return false;
    const uint64_t at = c.pos;
    int32_t offset;
    if (!ReadI32(c, &offset, what)) return false;
    // Keeps where the field stands, its width, the entry number and the value; the value itself is
    // not judged here.
    offsets->push_back(OffsetField{static_cast<uint32_t>(at), 4, OffsetKind::kThumbnailOffset,
                                   static_cast<uint32_t>(i), offset});
  }
  return true;
}

bool ReadAssetRegistry(Cursor& c, bool dependencyOffset, std::vector<OffsetField>* offsets,
                       std::vector<uint32_t>* strings) {
  const char* what = "asset registry data runs past the end of the header";
  if (dependencyOffset) {
    const uint64_t at = c.pos;
    int64_t offset;
    if (!ReadI64(c, &offset, what)) return false;
    offsets->push_back(OffsetField{static_cast<uint32_t>(at), 8,
                                   OffsetKind::kAssetRegistryDependencyOffset, 0, offset});
  }
  int32_t n;
  if (!ReadCount(c, 12, &n, what)) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (!String(c, what, strings) || !String(c, what, strings)) return false;
    int32_t tags;
    if (!ReadCount(c, 8, &tags, what)) return false;
    // Each tag is two strings. The 64-bit counter keeps 2 * tags from overflowing when tags
    // exceeds 2^30.
    for (int64_t k = 0; k < 2 * static_cast<int64_t>(tags); ++k) {
      if (!String(c, what, strings)) return false;
    }
  }
  return true;
}

bool ReadPreloadDependencies(Cursor& c, int32_t count, const IndexLimits& limits) {
  const char* what = "preload dependencies run past the end of the header";
  // Unlike in the other tables a negative count is no error, and the cursor stays where it is.
  if (count < 0) return true;  // -1: none
  if (!Fits(c, static_cast<uint64_t>(count) * 4)) return Fail(c, what, c.pos);
  for (int32_t i = 0; i < count; ++i) {
    if (!ObjectIndex(c, limits, what)) return false;
  }
  return true;
}

bool ReadDataResources(Cursor& c) {
  const char* what = "data resources run past the end of the header";
  const uint64_t at = c.pos;
  int32_t version;
  if (!ReadI32(c, &version, what)) return false;
  if (version != 1 && version != 2) return Fail(c, "unknown data resource version", at);
  int32_t count;
  const uint64_t entrySize = version == 1 ? 44 : 45;
  if (!ReadCount(c, entrySize, &count, what)) return false;
  // ReadCount has shown that the entries fit, so the cursor jumps over them unread: 3 entries of
  // version 2 are 135 bytes.
  c.pos += static_cast<uint64_t>(count) * entrySize;
  return true;
}

}  // namespace vantrel
