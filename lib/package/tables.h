// The tables behind the summary: the name map, the import and export maps, and the tables a
// consistency check reads through to find where each one ends (depends map, soft package
// references, soft object paths, searchable names, thumbnail table, asset registry data,
// preload dependencies and data resources). Every name and object index they hold must point
// inside the name map and the two object maps.
#ifndef VANTREL_PACKAGE_TABLES_H
#define VANTREL_PACKAGE_TABLES_H

#include <stdint.h>

#include <vector>

#include "package/header.h"
#include "package/header_cursor.h"
#include "package/object_versions.h"
#include "package/summary.h"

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

// ---- The name map and the object maps: read from an offset inside data[0, limit). ----

// NameCount entries from NameOffset, each an FString and (UE4 >= 504) the two hashes of its
// text, which must match it or both be zero. Fills *entries with the position of each entry's
// length field and *end with the position behind the last entry. False, with the first
// problem in *problem, when an entry does not fit or its hashes do not match its text.
bool ReadNameMap(const unsigned char* data, uint64_t limit, uint64_t offset, int32_t count,
                 bool hashes, std::vector<uint32_t>* entries, uint64_t* end,
                 HeaderProblem* problem);

// Checks `count` import records from `offset`. Returns the position behind them, or 0 with
// *problem.
uint64_t CheckImports(const unsigned char* data, uint64_t limit, const FieldLayout& layout,
                      uint64_t offset, int32_t count, const IndexLimits& limits,
                      HeaderProblem* problem);

// Reads `count` export records from `offset`: their positions, serial sizes and offsets into
// *exports, their SerialOffset fields appended to *offsets. Returns the position behind them,
// or 0 with *problem.
uint64_t ReadExports(const unsigned char* data, uint64_t limit, const FieldLayout& layout,
                     uint64_t offset, int32_t count, const IndexLimits& limits,
                     std::vector<ExportRecord>* exports, std::vector<OffsetField>* offsets,
                     HeaderProblem* problem);

// ---- The other tables. Each reader starts at the cursor's position, stops at the cursor's
// size (the end of the header), and leaves the cursor behind the table or failed with the
// first problem. ----

// Per export: int32 n, then n object indices.
bool ReadDepends(Cursor& c, int32_t exportCount, const IndexLimits& limits);

// count entries, each an FName (asNames) or an FString. When `names` (or `strings`) is given,
// each entry's name index (or its FString's position) is appended to it.
bool ReadSoftPackageReferences(Cursor& c, int32_t count, bool asNames, const IndexLimits& limits,
                               std::vector<int32_t>* names = nullptr,
                               std::vector<uint32_t>* strings = nullptr);

// count entries of package FName, asset FName and a sub-path (int32 n, then n bytes, or 2·-n
// bytes when n < 0; no terminator required).
bool ReadSoftObjectPaths(Cursor& c, int32_t count, const IndexLimits& limits);

// int32 n, then n × (object index, int32 m, m FNames).
bool ReadSearchableNames(Cursor& c, const IndexLimits& limits);

// int32 n, then n × (FString class, FString object path, int32 file offset). Each offset
// field is appended to *offsets, and when `strings` is given each FString's position to it.
bool ReadThumbnailTable(Cursor& c, std::vector<OffsetField>* offsets,
                        std::vector<uint32_t>* strings = nullptr);

// [int64 DependencyDataOffset], int32 n, then n × (FString object path, FString class, int32
// tags, 2·tags FStrings). The dependency offset field, when present, is appended to *offsets,
// and when `strings` is given each FString's position to it.
bool ReadAssetRegistry(Cursor& c, bool dependencyOffset, std::vector<OffsetField>* offsets,
                       std::vector<uint32_t>* strings = nullptr);

// count object indices.
bool ReadPreloadDependencies(Cursor& c, int32_t count, const IndexLimits& limits);

// int32 version (1 or 2), int32 count, then count entries of 44 (version 1) or 45 bytes.
bool ReadDataResources(Cursor& c);

// ---- What a recognised header names. ----

// The names the header gives its imports, its soft package references and (editor packages)
// its thumbnail table and asset registry, into *header, as the first fitting layout (with its
// summary `s`) reads them: that layout has already read every one of these tables whole.
void ReadTableNames(const unsigned char* data, const FieldLayout& layout, const Summary& s,
                    PackageHeader* header);

}  // namespace vantrel

#endif
