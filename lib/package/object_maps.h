// The import map and the export map: fixed-size records whose name and object indices must
// point inside the name map and the two object maps.
#ifndef VANTREL_PACKAGE_OBJECT_MAPS_H
#define VANTREL_PACKAGE_OBJECT_MAPS_H

#include <stdint.h>

#include <vector>

#include "package/header.h"
#include "package/object_versions.h"

namespace vantrel {

// The sizes the indices of a header are checked against.
struct IndexLimits {
  int64_t names;
  int64_t imports;
  int64_t exports;
};

inline bool NameIndexInside(const IndexLimits& limits, int32_t index) {
  return index >= 0 && index < limits.names;
}

// An object index: 0 (none), i > 0 (export i - 1) or i < 0 (import -i - 1).
inline bool ObjectIndexInside(const IndexLimits& limits, int32_t index) {
  if (index >= 0) return index <= limits.exports;
  return -static_cast<int64_t>(index) <= limits.imports;
}

// Checks `count` import records from `offset`, which must lie inside data[0, limit). Returns
// the position behind them, or 0 with *problem.
uint64_t CheckImports(const unsigned char* data, uint64_t limit, const FieldLayout& layout,
                      uint64_t offset, int32_t count, const IndexLimits& limits,
                      HeaderProblem* problem);

// The names of `count` import records from `offset`, which CheckImports has accepted.
void ReadImportNames(const unsigned char* data, const FieldLayout& layout, uint64_t offset,
                     int32_t count, std::vector<ImportRecord>* imports);

// Reads `count` export records from `offset`: their positions, serial sizes and offsets into
// *exports, their SerialOffset fields appended to *offsets. Returns the position behind them,
// or 0 with *problem.
uint64_t ReadExports(const unsigned char* data, uint64_t limit, const FieldLayout& layout,
                     uint64_t offset, int32_t count, const IndexLimits& limits,
                     std::vector<ExportRecord>* exports, std::vector<OffsetField>* offsets,
                     HeaderProblem* problem);

}  // namespace vantrel

#endif
