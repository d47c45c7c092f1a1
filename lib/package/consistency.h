// Reads a whole header under one field layout and checks that it is consistent: the summary,
// the name map, the object maps and every table in place, the export data following
// TotalHeaderSize export after export.
#ifndef VANTREL_PACKAGE_CONSISTENCY_H
#define VANTREL_PACKAGE_CONSISTENCY_H

#include <stdint.h>

#include <vector>

#include "package/header.h"
#include "package/object_versions.h"
#include "package/summary.h"

namespace vantrel {

// The name maps and export maps read so far, each kept for every later layout that puts it in
// the same place with the same record shape: a package's two biggest tables are read once,
// however many layouts are tried.
struct NameMapReading {
  uint64_t offset;
  int32_t count;
  bool hashes;
  bool ok;
  uint64_t end;
  std::vector<uint32_t> entries;
  HeaderProblem problem;
};
struct ExportMapReading {
  uint64_t offset;
  int32_t count;
  uint64_t shape;  // the record's size and field positions (ExportRecordShape)
  int64_t names, imports;
  bool ok;
  uint64_t end;
  std::vector<ExportRecord> exports;
  std::vector<OffsetField> serialOffsets;  // in file order
  HeaderProblem problem;
};
struct TableCache {
  std::vector<NameMapReading> names;
  std::vector<ExportMapReading> exports;
};

// What one layout reads: its name map and export map (slots of the cache; -1 for none) and
// every other offset field, in file order.
struct LayoutReading {
  int nameMap;
  int exportMap;
  bool nameHashes;
  uint32_t exportRecordSize;
  std::vector<OffsetField> offsets;
};

// True when the header is consistent under `layout` (whose summary is *summary); false with
// the first problem in *problem.
bool CheckLayout(const unsigned char* data, uint32_t size, const FieldLayout& layout,
                 const Summary& summary, TableCache* cache, LayoutReading* reading,
                 HeaderProblem* problem);

}  // namespace vantrel

#endif
