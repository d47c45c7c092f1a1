// Reads a whole header under one field layout and checks that it is consistent: the summary,
// the name map, the object maps and every table in place, the export data following
// TotalHeaderSize export after export.
#ifndef VANTREL_PACKAGE_LAYOUT_CHECK_H
#define VANTREL_PACKAGE_LAYOUT_CHECK_H

#include <stdint.h>

#include <vector>

#include "header.h"
#include "object_versions.h"
#include "summary.h"

namespace vantrel {

// What one layout reads.
struct LayoutReading {
  bool nameHashes;
  std::vector<uint32_t> nameEntries;
  uint32_t exportRecordSize;
  std::vector<ExportRecord> exports;
  std::vector<OffsetField> offsets;  // in file order
};

// The name map read last, kept for the next layout that puts it in the same place.
struct NameMapCache {
  bool filled;
  uint64_t offset;
  int32_t count;
  bool hashes;
  bool ok;
  uint64_t end;
  std::vector<uint32_t> entries;
  HeaderProblem problem;
};

// True when the header is consistent under `layout` (whose summary is *summary); false with
// the first problem in *problem.
bool CheckLayout(const unsigned char* data, uint32_t size, const FieldLayout& layout,
                 const Summary& summary, NameMapCache* names, LayoutReading* reading,
                 HeaderProblem* problem);

}  // namespace vantrel

#endif
