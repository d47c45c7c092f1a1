/*
 * Parses the tables of a package header and checks them against their limits. The name, import and
 * export maps are read straight from the bytes after a size check, most other tables through a
 * Cursor that carries position and failure. Indexes into the name and object maps are tested
 * against IndexLimits, while positions of offset fields and strings are gathered for later
 * changes. ReadTableNames is a second pass for tables that have already been accepted: its import
 * reader does no checks of its own, so CheckImports must have succeeded first.
 */
#include "package/tables.h"

#include <stddef.h>

#include <algorithm>

#include "package/name_hash.h"

namespace vantrel {

// ---- The name map -------------------------------------------------------------------------------

bool ReadNameMap(const unsigned char* data, uint64_t limit, uint64_t offset, int32_t count,
                 bool hashes, std::vector<uint32_t>* entries, uint64_t* end,
                 HeaderProblem* problem) {
  entries->clear();
  Cursor c = MakeCursor(data, limit, offset);
  // The smallest entry is an empty string: 4 bytes of length, plus 4 of hashes when present.
  // Dividing the remaining bytes by this avoids an overflowing product and bounds the allocation
  // below: with 800 bytes left and hashes, at most 100 names are accepted.
  const uint64_t entryMinimum = hashes ? 8 : 4;
  if (count < 0 || offset > limit ||
      static_cast<uint64_t>(count) > (limit - offset) / entryMinimum) {
    *problem = HeaderProblem{"name count does not fit the file", offset};
    return false;
  }
  entries->resize(static_cast<size_t>(count));
  // The vector is not resized while the loop runs, so this pointer stays valid.
  uint32_t* positions = entries->data();
  const uint64_t tail = hashes ? 4 : 0;
  uint64_t pos = offset;
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t at = pos;
    positions[i] = static_cast<uint32_t>(at);
    // The FString, read here rather than by the cursor: it is the header's commonest item.
    if (limit - pos < 4) {
      // Failures leave the loop by break, so that the partial list is cleared in one place behind
      // it.
      Fail(c, "name entry runs past the end of the file", at);
      break;
    }
    const int32_t length = static_cast<int32_t>(LoadU32(data + pos));
    pos += 4;
    uint64_t bytes = 0;
    // A positive length counts bytes, a negative one 2-byte units, both including the terminator:
    // 6 takes 6 bytes, -6 takes 12, and 0 takes none.
    if (length > 0) {
      bytes = static_cast<uint64_t>(length);
    } else if (length < 0 && length != INT32_MIN) {
      bytes = 2 * static_cast<uint64_t>(-static_cast<int64_t>(length));
    } else if (length == INT32_MIN) {
      Fail(c, "name entry runs past the end of the file", at);
      break;
    }
    // Text and hashes are checked together, before either is touched. The sum is 64-bit and cannot
    // wrap.
    if (limit - pos < bytes + tail) {
      Fail(c, "name entry runs past the end of the file", at);
      break;
    }
    // A wide string needs both of its last two bytes zero. The test for bytes != 0 keeps an empty
    // name from looking at bytes in front of its text.
    if (bytes != 0 && (data[pos + bytes - 1] != 0 || (length < 0 && data[pos + bytes - 2] != 0))) {
      Fail(c, "string lacks its terminator", at);
      break;
    }
    pos += bytes;
    if (!hashes) continue;
    const uint16_t nonCase = LoadU16(data + pos), withCase = LoadU16(data + pos + 2);
    if (nonCase != 0 || withCase != 0) {  // both zero: left out, as many UE5 cooks do
      // The hashes cover the text without its terminator, hence length - 1, and the text starts 4
      // bytes into the entry. An empty name is expected to hash to 0, so a nonzero hash beside it
      // is refused.
      const NameHashes expected =
          length > 0   ? HashNarrowName(data + at + 4, static_cast<uint32_t>(length) - 1)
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
  // The cursor served only to hold a failure; the position was kept in the local variable. On
  // failure *end is left as it was.
  c.pos = pos;
  if (c.failed) {
    entries->clear();
    *problem = c.problem;
    return false;
  }
  *end = c.pos;
  return true;
}

// ---- The import map and the export map ----------------------------------------------------------

namespace {

int32_t I32At(const unsigned char* record, uint32_t at) {
  return static_cast<int32_t>(LoadU32(record + at));
}

// The records lie inside the file: count * size bytes from offset.
bool RecordsFit(uint64_t limit, uint64_t offset, int32_t count, uint32_t size, const char* what,
                HeaderProblem* problem) {
  // The offset is compared first so that the subtraction cannot wrap. With 100 bytes left and
  // records of 28, a count of 3 passes and 4 fails; an empty map may start exactly at the limit.
  if (count < 0 || offset > limit || static_cast<uint64_t>(count) > (limit - offset) / size) {
    *problem = HeaderProblem{what, offset};
    return false;
  }
  return true;
}

}  // namespace

// Returns the position behind the last record, which for an empty map is the offset itself, or 0
// with *problem set.
uint64_t CheckImports(const unsigned char* data, uint64_t limit, const FieldLayout& layout,
                      uint64_t offset, int32_t count, const IndexLimits& limits,
                      HeaderProblem* problem) {
  const uint32_t size = ImportRecordSize(layout);
  if (!RecordsFit(limit, offset, count, size, "import map runs past the end of the file",
                  problem)) {
    return 0;
  }
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t at = offset + static_cast<uint64_t>(i) * size;
    // An FName takes 8 bytes with its index in the first 4, which gives the positions used below:
    // names at 0 and 8, the outer at 16, then names at 20 and 28.
    const unsigned char* r = data + at;
    // ClassPackage FName, ClassName FName, OuterIndex, ObjectName FName [, PackageName FName].
    if (!NameIndexInside(limits, I32At(r, 0)) || !NameIndexInside(limits, I32At(r, 8)) ||
        !NameIndexInside(limits, I32At(r, 20)) ||
        (HasImportPackageName(layout) && !NameIndexInside(limits, I32At(r, 28)))) {
      *problem = HeaderProblem{"import names a name outside the name map", at};
      return 0;
    }
    if (!ObjectIndexInside(limits, I32At(r, 16))) {
      *problem = HeaderProblem{"import's outer lies outside the object maps", at + 16};
      return 0;
    }
  }
  return offset + static_cast<uint64_t>(count) * size;
}

// Appends one ExportRecord and one OffsetField per export, in the same order, and returns the end
// of the map or 0 on failure. Entries that the lists held before the call are kept either way.
uint64_t ReadExports(const unsigned char* data, uint64_t limit, const FieldLayout& layout,
                     uint64_t offset, int32_t count, const IndexLimits& limits,
                     std::vector<ExportRecord>* exports, std::vector<OffsetField>* offsets,
                     HeaderProblem* problem) {
  const uint32_t size = ExportRecordSize(layout);
  if (!RecordsFit(limit, offset, count, size, "export map runs past the end of the file",
                  problem)) {
    return 0;
  }
  const bool template_ = HasTemplateIndex(layout);
  // A template index adds one word in front of the outer index: 12 instead of 8. The object name
  // follows the outer directly.
  const uint32_t outerAt = template_ ? 12 : 8;
  const uint32_t serialAt = ExportSerialSizeOffset(layout);
  const bool wide = Has64BitSerial(layout);
  const uint32_t serialOffsetAt = serialAt + (wide ? 8 : 4);
  // Found from the record's end: the block is five words, with 16 bytes of script offsets behind
  // it when the layout has them. A record of 104 bytes without those has it at 84.
  const uint32_t preloadAt = size - (HasScriptOffsets(layout) ? 16 : 0) - 20;
  // Each record is written in place; on a problem the lists are cut back to the records read.
  const size_t firstExport = exports->size(), firstOffset = offsets->size();
  // Both lists get their full size before the pointers are taken; a later resize only shrinks
  // them, so the pointers hold throughout the loop.
  exports->resize(firstExport + static_cast<size_t>(count));
  offsets->resize(firstOffset + static_cast<size_t>(count));
  ExportRecord* records = exports->data() + firstExport;
  OffsetField* fields = offsets->data() + firstOffset;
  const uint8_t width = wide ? 8 : 4;
  // `read` is the number of records completed, so a problem in record 2 keeps records 0 and 1 and
  // drops the unfilled rest.
  const auto stop = [&](int32_t read, HeaderProblem found) {
    *problem = found;
    exports->resize(firstExport + static_cast<size_t>(read));
    offsets->resize(firstOffset + static_cast<size_t>(read));
    return uint64_t{0};
  };
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t at = offset + static_cast<uint64_t>(i) * size;
    const unsigned char* r = data + at;
    // ClassIndex, SuperIndex, [TemplateIndex], OuterIndex, ObjectName FName.
    if (!ObjectIndexInside(limits, I32At(r, 0)) || !ObjectIndexInside(limits, I32At(r, 4)) ||
        (template_ && !ObjectIndexInside(limits, I32At(r, 8))) ||
        !ObjectIndexInside(limits, I32At(r, outerAt))) {
      return stop(i, HeaderProblem{"export names an object outside the object maps", at});
    }
    if (!NameIndexInside(limits, I32At(r, outerAt + 4))) {
      return stop(i, HeaderProblem{"export names a name outside the name map", at + outerAt + 4});
    }
    int64_t serialSize, serialOffset;
    // Both widths end up as signed 64-bit values, so a stored value with its top bit set turns
    // negative and is caught by the next test.
    if (wide) {
      serialSize = static_cast<int64_t>(LoadU64(r + serialAt));
      serialOffset = static_cast<int64_t>(LoadU64(r + serialOffsetAt));
    } else {
      serialSize = I32At(r, serialAt);
      serialOffset = I32At(r, serialOffsetAt);
    }
    if (serialSize < 0 || serialOffset < 0) {
      return stop(i, HeaderProblem{"export's serial size or offset is negative", at + serialAt});
    }
    // The sign bit of an OR is set as soon as one operand has it, so a single comparison covers
    // four counts: 3 | 0 | -1 | 2 is -1. The first dependency itself is not tested.
    if (HasPreloadDependencies(layout)) {
      // FirstExportDependency, then four counts that must not be negative.
      if ((I32At(r, preloadAt + 4) | I32At(r, preloadAt + 8) | I32At(r, preloadAt + 12) |
           I32At(r, preloadAt + 16)) < 0) {
        return stop(
            i, HeaderProblem{"export's preload dependency count is negative", at + preloadAt + 4});
      }
    }
    records[i] =
        ExportRecord{static_cast<uint32_t>(at), serialSize, serialOffset, I32At(r, outerAt + 4)};
    // The position is that of the stored offset, not of the record, and the export's number tells
    // which export it belongs to.
    fields[i] = OffsetField{static_cast<uint32_t>(at + serialOffsetAt), width,
                            OffsetKind::kSerialOffset, static_cast<uint32_t>(i), serialOffset};
  }
  return offset + static_cast<uint64_t>(count) * size;
}

// ---- The other tables ---------------------------------------------------------------------------

namespace {

// The position is saved first so that a bad index is reported where it stands, not behind it.
bool ObjectIndex(Cursor& c, const IndexLimits& limits, const char* what) {
  const uint64_t at = c.pos;
  int32_t index;
  if (!ReadI32(c, &index, what)) return false;
  if (!ObjectIndexInside(limits, index)) return Fail(c, "object index outside the object maps", at);
  return true;
}

// Only the index, the first half of the FName, is checked; the other 4 bytes are stepped over.
bool Name(Cursor& c, const IndexLimits& limits, const char* what) {
  const uint64_t at = c.pos;
  int32_t index;
  if (!ReadI32(c, &index, what) || !Skip(c, 4, what)) return false;
  if (!NameIndexInside(limits, index)) return Fail(c, "name index outside the name map", at);
  return true;
}

// An FString whose position is appended to *strings when that is given.
bool String(Cursor& c, const char* what, std::vector<uint32_t>* strings) {
  // Taken before the skip, and appended only once the string has been accepted.
  const uint64_t at = c.pos;
  if (!SkipFString(c, what)) return false;
  if (strings != nullptr) strings->push_back(static_cast<uint32_t>(at));
  return true;
}

}  // namespace

bool ReadDepends(Cursor& c, int32_t exportCount, const IndexLimits& limits) {
  // One entry per export, the biggest table besides the name and export maps: read without
  // the cursor's calls, every word still checked against the end.
  const char* what = "depends map runs past the end of the header";
  // Ruling out a position beyond the end keeps the subtractions below from wrapping.
  if (c.failed || c.pos > c.size) return Fail(c, what, c.pos);
  uint64_t pos = c.pos;
  for (int32_t i = 0; i < exportCount; ++i) {
    if (c.size - pos < 4) return Fail(c, what, pos);
    const int32_t n = static_cast<int32_t>(LoadU32(c.data + pos));
    // Checks the whole list at once, so the inner loop needs no test of its own. With 20 bytes
    // left, 4 go to the count and at most 4 indexes fit.
    if (n < 0 || static_cast<uint64_t>(n) > (c.size - pos - 4) / 4) return Fail(c, what, pos);
    pos += 4;
    for (int32_t k = 0; k < n; ++k, pos += 4) {
      if (!ObjectIndexInside(limits, static_cast<int32_t>(LoadU32(c.data + pos)))) {
        return Fail(c, "object index outside the object maps", pos);
      }
    }
  }
  // The local position is handed back only after all entries have passed.
  c.pos = pos;
  return true;
}

bool ReadSoftPackageReferences(Cursor& c, int32_t count, bool asNames, const IndexLimits& limits,
                               std::vector<int32_t>* names, std::vector<uint32_t>* strings) {
  const char* what = "soft package references run past the end of the header";
  if (count < 0) return Fail(c, "soft package reference count is negative", c.pos);
  // Exact for names, which take 8 bytes each. For strings it is only a lower bound, the 4-byte
  // length field, and each string is still checked as it is skipped.
  if (!Fits(c, static_cast<uint64_t>(count) * (asNames ? 8 : 4))) return Fail(c, what, c.pos);
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t at = c.pos;
    if (asNames ? !Name(c, limits, what) : !String(c, what, strings)) return false;
    // Name checks the index but does not return it, so it is loaded again from the entry's start.
    if (asNames && names != nullptr) names->push_back(static_cast<int32_t>(LoadU32(c.data + at)));
  }
  return true;
}

bool ReadSoftObjectPaths(Cursor& c, int32_t count, const IndexLimits& limits) {
  const char* what = "soft object paths run past the end of the header";
  if (count < 0) return Fail(c, "soft object path count is negative", c.pos);
  // 20 is the smallest entry: two FNames of 8 bytes and a string's length field.
  if (!Fits(c, static_cast<uint64_t>(count) * 20)) return Fail(c, what, c.pos);
  for (int32_t i = 0; i < count; ++i) {
    if (!Name(c, limits, what) || !Name(c, limits, what)) return false;
    const uint64_t at = c.pos;
    int32_t n;
    if (!ReadI32(c, &n, what)) return false;
    // The string is stepped over without a look at its terminator. A negative length counts 2-byte
    // units, so -5 skips 10 bytes, and INT32_MIN is refused at the length field.
    if (n == INT32_MIN) return Fail(c, what, at);
    const uint64_t bytes =
        n >= 0 ? static_cast<uint64_t>(n) : 2 * static_cast<uint64_t>(-static_cast<int64_t>(n));
    if (!Skip(c, bytes, what)) return false;
  }
  return true;
}

bool ReadSearchableNames(Cursor& c, const IndexLimits& limits) {
  const char* what = "searchable names run past the end of the header";
  int32_t n;
  // An outer entry takes at least 8 bytes, an object index and a count; each of its names takes 8
  // as well.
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
  // At least 12 bytes per entry: two string length fields and the offset. What was appended for
  // earlier entries stays in the lists when a later one fails.
  if (!ReadCount(c, 12, &n, what)) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (!String(c, what, strings) || !String(c, what, strings)) return false;
    const uint64_t at = c.pos;
    int32_t offset;
    if (!ReadI32(c, &offset, what)) return false;
    offsets->push_back(OffsetField{static_cast<uint32_t>(at), 4, OffsetKind::kThumbnailOffset,
                                   static_cast<uint32_t>(i), offset});
  }
  return true;
}

bool ReadAssetRegistry(Cursor& c, bool dependencyOffset, std::vector<OffsetField>* offsets,
                       std::vector<uint32_t>* strings) {
  const char* what = "asset registry data runs past the end of the header";
  // When present, this 8-byte offset precedes the asset count, so a wrong flag would misread
  // everything behind it.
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
    // A tag is a pair of strings, at least two length fields. The loop below counts single strings
    // in 64 bits, since twice a large 32-bit count would overflow.
    if (!ReadCount(c, 8, &tags, what)) return false;
    for (int64_t k = 0; k < 2 * static_cast<int64_t>(tags); ++k) {
      if (!String(c, what, strings)) return false;
    }
  }
  return true;
}

bool ReadPreloadDependencies(Cursor& c, int32_t count, const IndexLimits& limits) {
  const char* what = "preload dependencies run past the end of the header";
  // A negative count is accepted as an empty table and leaves the cursor where it is, unlike in
  // the soft reference tables, where it is an error.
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
  // The version has to be known before the count, because it sets the entry size: 44 bytes for 1,
  // 45 for 2. Entries are stepped over unread.
  if (version != 1 && version != 2) return Fail(c, "unknown data resource version", at);
  int32_t count;
  const uint64_t entrySize = version == 1 ? 44 : 45;
  if (!ReadCount(c, entrySize, &count, what)) return false;
  c.pos += static_cast<uint64_t>(count) * entrySize;
  return true;
}

// ---- What a recognised header names -------------------------------------------------------------

namespace {

// The names of `count` import records from `offset`, which CheckImports has accepted.
void ReadImportNames(const unsigned char* data, const FieldLayout& layout, uint64_t offset,
                     int32_t count, std::vector<ImportRecord>* imports) {
  const uint32_t size = ImportRecordSize(layout);
  // Replaces whatever the list held. A package name of -1 marks a layout without that field.
  imports->resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const unsigned char* r = data + offset + static_cast<uint64_t>(i) * size;
    (*imports)[static_cast<size_t>(i)] = ImportRecord{
        I32At(r, 0), I32At(r, 8), I32At(r, 20), HasImportPackageName(layout) ? I32At(r, 28) : -1};
  }
}

}  // namespace

// Expects a summary whose tables have already parsed: the results of the readers are not looked
// at. The cursors end at the header's size, not the file's.
void ReadTableNames(const unsigned char* data, const FieldLayout& layout, const Summary& s,
                    PackageHeader* header) {
  const uint64_t end = static_cast<uint64_t>(s.totalHeaderSize);
  const IndexLimits limits{s.nameCount, s.importCount, s.exportCount};
  if (s.importCount > 0) {
    ReadImportNames(data, layout, static_cast<uint64_t>(s.importOffset), s.importCount,
                    &header->imports);
  }
  // An offset of 0 means that there is no such table.
  if (HasSoftPackageReferences(layout) && s.softPackageReferencesOffset > 0) {
    Cursor c = MakeCursor(data, end, static_cast<uint64_t>(s.softPackageReferencesOffset));
    ReadSoftPackageReferences(
        c, s.softPackageReferencesCount, SoftPackageReferencesAreNames(layout), limits,
        &header->softPackageReferenceNames, &header->softPackageReferenceStrings);
  }
  // Takes the offset fields that the two readers below insist on reporting; only their strings are
  // wanted here.
  std::vector<OffsetField> ignored;
  if (s.thumbnailTableOffset > 0) {
    Cursor c = MakeCursor(data, end, static_cast<uint64_t>(s.thumbnailTableOffset));
    ReadThumbnailTable(c, &ignored, &header->tableStrings);
  }
  if (!layout.cooked && s.assetRegistryDataOffset > 0) {
    Cursor c = MakeCursor(data, end, static_cast<uint64_t>(s.assetRegistryDataOffset));
    ReadAssetRegistry(c, HasAssetRegistryDependencyOffset(layout), &ignored, &header->tableStrings);
  }
  // Thumbnail strings are appended before asset registry strings, wherever the tables lie, so
  // sorting puts the shared list into file order. Soft reference strings have their own list and
  // are not part of this.
  std::sort(header->tableStrings.begin(), header->tableStrings.end());
}

}  // namespace vantrel
