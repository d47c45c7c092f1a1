// The tables behind the summary that a consistency check reads through to find where each one
// ends: depends map, soft package references, soft object paths, searchable names, thumbnail
// table, asset registry data, preload dependencies and data resources. Each reader starts at
// the cursor's position, stops at the cursor's size (the end of the header), and leaves the
// cursor behind the table or failed with the first problem.
#ifndef VANTREL_PACKAGE_HEADER_TABLES_H
#define VANTREL_PACKAGE_HEADER_TABLES_H

#include <stdint.h>

#include <vector>

#include "package/header.h"
#include "package/header_cursor.h"
#include "package/object_maps.h"

namespace vantrel {

// Per export: int32 n, then n object indices.
bool ReadDepends(Cursor& c, int32_t exportCount, const IndexLimits& limits);

// count entries, each an FName (asNames) or an FString. When `found` is given, each entry's
// name index, or its FString's position, is appended to it.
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

}  // namespace vantrel

#endif
