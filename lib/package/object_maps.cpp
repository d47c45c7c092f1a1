/*
 * Validates the fixed-size records of a package's import and export maps and copies out their
 * names, serial sizes and offsets. Both checkers first prove that the whole table ends by limit,
 * so the field reads in their loops need no bounds test of their own. Imports take two passes:
 * CheckImports only validates, and ReadImportNames then copies without checking, so it must run
 * second on the same table and layout. ReadExports validates and copies in one pass, appending to
 * lists that may already hold entries. Record sizes and field positions follow from the
 * FieldLayout.
 */
#include "package/object_maps.h"

#include <stddef.h>

#include "package/header_cursor.h"

namespace vantrel {

namespace {

// Checks no bounds: the caller must know that the four bytes at `at` belong to the record. The
// cast lets an import's object index come back negative.
int32_t I32At(const unsigned char* record, uint32_t at) {
  return static_cast<int32_t>(LoadU32(record + at));
}

// The records lie inside the file: count * size bytes from offset.
bool RecordsFit(uint64_t limit, uint64_t offset, int32_t count, uint32_t size, const char* what,
                HeaderProblem* problem) {
  // Testing offset first keeps the subtraction from wrapping. With limit 1000, offset 900 and size
  // 28, 100 / 28 gives 3: three records fit, a fourth would need 112 bytes. A count of 0 passes
  // even at offset == limit.
  if (count < 0 || offset > limit ||
      static_cast<uint64_t>(count) > (limit - offset) / size) {
    *problem = HeaderProblem{what, offset};
    return false;
  }
  return true;
}

}  // namespace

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
    const unsigned char* r = data + at;
    // ClassPackage FName, ClassName FName, OuterIndex, ObjectName FName [, PackageName FName].
    if (!NameIndexInside(limits, I32At(r, 0)) || !NameIndexInside(limits, I32At(r, 8)) ||
        !NameIndexInside(limits, I32At(r, 20)) ||
        (HasImportPackageName(layout) && !NameIndexInside(limits, I32At(r, 28)))) {
      *problem = HeaderProblem{"import names a name outside the name map", at};
      return 0;
    }
    // With 5 imports, -5 is the lowest outer accepted; 0 passes as no outer.
    if (!ObjectIndexInside(limits, I32At(r, 16))) {
      *problem = HeaderProblem{"import's outer lies outside the object maps", at + 16};
      return 0;
    }
  }
  return offset + static_cast<uint64_t>(count) * size;
}

void ReadImportNames(const unsigned char* data, const FieldLayout& layout, uint64_t offset,
                     int32_t count, std::vector<ImportRecord>* imports) {
  const uint32_t size = ImportRecordSize(layout);
  // Sets the list's size instead of appending as ReadExports does. A negative count would become a
  // huge size here; CheckImports refuses it beforehand.
  imports->resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // A layout without the package name stores -1, which cannot be taken for a name index because
    // NameIndexInside accepts nothing below 0.
    const unsigned char* r = data + offset + static_cast<uint64_t>(i) * size;
    (*imports)[static_cast<size_t>(i)] =
        ImportRecord{I32At(r, 0), I32At(r, 8), I32At(r, 20),
                     HasImportPackageName(layout) ? I32At(r, 28) : -1};
  }
}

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
  // TemplateIndex pushes OuterIndex from byte 8 to byte 12. ObjectName follows it, its index at
  // outerAt + 4 and its number at outerAt + 8.
  const uint32_t outerAt = template_ ? 12 : 8;
  const uint32_t serialAt = ExportSerialSizeOffset(layout);
  const bool wide = Has64BitSerial(layout);
  const uint32_t serialOffsetAt = serialAt + (wide ? 8 : 4);
  // Counted back from the record's end, where only the script offsets can follow these 20 bytes.
  // With ue4 522 and ue5 0 the record has 104 bytes and they start at 84. The value means
  // something only when HasPreloadDependencies holds.
  const uint32_t preloadAt = size - (HasScriptOffsets(layout) ? 16 : 0) - 20;
  // Each record is written in place; on a problem the lists are cut back to the records read.
  const size_t firstExport = exports->size(), firstOffset = offsets->size();
  exports->resize(firstExport + static_cast<size_t>(count));
  offsets->resize(firstOffset + static_cast<size_t>(count));
  // Taken after both resizes, since growing a vector can move its elements. Nothing may be
  // appended to either list while the loop writes through these pointers.
  ExportRecord* records = exports->data() + firstExport;
  OffsetField* fields = offsets->data() + firstOffset;
  const uint8_t width = wide ? 8 : 4;
  // A problem in record 2 keeps records 0 and 1 along with whatever the lists held before the
  // call.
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
    // The 32-bit values are sign-extended, so the test for negative numbers below works for both
    // widths.
    int64_t serialSize, serialOffset;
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
    // OR-ing the four counts sets the sign bit if any of them has it, so one comparison covers
    // them all.
    if (HasPreloadDependencies(layout)) {
      // FirstExportDependency, then four counts that must not be negative.
      if ((I32At(r, preloadAt + 4) | I32At(r, preloadAt + 8) | I32At(r, preloadAt + 12) |
           I32At(r, preloadAt + 16)) < 0) {
        return stop(i, HeaderProblem{"export's preload dependency count is negative",
                                     at + preloadAt + 4});
      }
    }
    // Positions are narrowed to 32 bits, so the table must lie below 4 GiB for them to stay exact.
    records[i] = ExportRecord{static_cast<uint32_t>(at), serialSize, serialOffset,
                              I32At(r, outerAt + 4), I32At(r, outerAt + 8)};
    // The entry carries the export's number within this map, not its place in the offsets list,
    // which may start with other fields.
    fields[i] = OffsetField{static_cast<uint32_t>(at + serialOffsetAt), width,
                            OffsetKind::kSerialOffset, static_cast<uint32_t>(i), serialOffset};
  }
  return offset + static_cast<uint64_t>(count) * size;
}

}  // namespace vantrel
