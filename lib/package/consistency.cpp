#include "package/consistency.h"

#include <algorithm>

#include "package/order_checks.h"
#include "package/tables.h"

namespace vantrel {

namespace {

// Where the tables of one reading are, while they are checked.
struct Check {
  const unsigned char* data;
  uint64_t headerEnd;
  const FieldLayout& layout;
  const Summary& s;
  IndexLimits limits;
  TableCache* cache;
  std::vector<TableSpan> tables;
  HeaderProblem problem;
};

// The export map at offset under this layout, read once for all layouts with its shape.
const ExportMapReading& ExportMap(Check& k, uint64_t offset) {
  const uint64_t shape = ExportRecordShape(k.layout);
  for (const ExportMapReading& m : k.cache->exports) {
    if (m.offset == offset && m.count == k.s.exportCount && m.shape == shape &&
        m.names == k.limits.names && m.imports == k.limits.imports) {
      return m;
    }
  }
  k.cache->exports.emplace_back();
  ExportMapReading& m = k.cache->exports.back();
  m.offset = offset;
  m.count = k.s.exportCount;
  m.shape = shape;
  m.names = k.limits.names;
  m.imports = k.limits.imports;
  m.problem = HeaderProblem{"", 0};
  m.end = ReadExports(k.data, k.headerEnd, k.layout, offset, k.s.exportCount, k.limits, &m.exports,
                      &m.serialOffsets, &m.problem);
  m.ok = m.end != 0;
  return m;
}

// An offset of a table: 0 and -1 mean none; any other negative value is a fault.
bool TableOffset(Check& k, int32_t offset, uint32_t fieldAt, bool* present) {
  if (offset < -1) {
    k.problem = HeaderProblem{"negative table offset", fieldAt};
    return false;
  }
  *present = offset > 0;
  return true;
}

// A table's start, which the field at fieldAt holds, lies inside the header.
bool StartsInside(Check& k, uint64_t start, uint32_t fieldAt) {
  if (start <= k.headerEnd) return true;
  k.problem = HeaderProblem{"table starts past TotalHeaderSize", fieldAt};
  return false;
}

// A table whose contents are not read, at `start` (0 or -1: none), which the field at fieldAt
// holds; it must start inside the header.
bool Unread(Check& k, int64_t start, uint32_t fieldAt) {
  if (start <= 0) return true;
  if (!StartsInside(k, static_cast<uint64_t>(start), fieldAt)) return false;
  k.tables.push_back(TableSpan{static_cast<uint64_t>(start), static_cast<uint64_t>(start), false});
  return true;
}

// Reads a table with `read` from `start` (which the field at fieldAt holds); records its span.
template <typename Read>
bool ReadTable(Check& k, uint64_t start, uint32_t fieldAt, Read read) {
  Cursor c = MakeCursor(k.data, k.headerEnd, start);
  if (!StartsInside(k, start, fieldAt)) return false;
  if (!read(c)) {
    k.problem = c.problem;
    return false;
  }
  k.tables.push_back(TableSpan{start, c.pos, true});
  return true;
}

// A table found by an offset field and read with `read` when the offset is set; a count that
// says there are entries needs an offset.
template <typename Read>
bool OptionalTable(Check& k, int32_t offset, OffsetKind kind, int32_t count, Read read) {
  bool present;
  if (!TableOffset(k, offset, FieldAt(k.s, kind), &present)) return false;
  if (!present) {
    if (count > 0) {
      k.problem = HeaderProblem{"table with entries but no offset", FieldAt(k.s, kind)};
      return false;
    }
    return true;
  }
  return ReadTable(k, static_cast<uint64_t>(offset), FieldAt(k.s, kind), read);
}

bool CheckTables(Check& k, LayoutReading* reading, uint64_t nameMapEnd) {
  const FieldLayout& l = k.layout;
  const Summary& s = k.s;
  uint64_t exportEnd = 0;
  bool present;
  // Import map.
  if (!TableOffset(k, s.importOffset, FieldAt(s, OffsetKind::kImportOffset), &present))
    return false;
  if (present || s.importCount != 0) {
    if (!StartsInside(k, static_cast<uint64_t>(s.importOffset < 0 ? 0 : s.importOffset),
                      FieldAt(s, OffsetKind::kImportOffset))) {
      return false;
    }
    const uint64_t end = CheckImports(
        k.data, k.headerEnd, l, static_cast<uint64_t>(s.importOffset < 0 ? 0 : s.importOffset),
        s.importCount, k.limits, &k.problem);
    if (end == 0) return false;
    k.tables.push_back(TableSpan{static_cast<uint64_t>(s.importOffset), end, true});
  }
  // Export map.
  if (!TableOffset(k, s.exportOffset, FieldAt(s, OffsetKind::kExportOffset), &present))
    return false;
  if (present || s.exportCount != 0) {
    if (!StartsInside(k, static_cast<uint64_t>(s.exportOffset < 0 ? 0 : s.exportOffset),
                      FieldAt(s, OffsetKind::kExportOffset))) {
      return false;
    }
    const ExportMapReading& map =
        ExportMap(k, static_cast<uint64_t>(s.exportOffset < 0 ? 0 : s.exportOffset));
    if (!map.ok) {
      k.problem = map.problem;
      return false;
    }
    reading->exportMap = static_cast<int>(&map - k.cache->exports.data());
    exportEnd = map.end;
    k.tables.push_back(TableSpan{static_cast<uint64_t>(s.exportOffset), exportEnd, true});
  }
  // Depends map: at DependsOffset, or behind the export map where older cooks leave it 0.
  if (!TableOffset(k, s.dependsOffset, FieldAt(s, OffsetKind::kDependsOffset), &present))
    return false;
  const uint64_t dependsAt = present ? static_cast<uint64_t>(s.dependsOffset)
                             : DependsMayFollowExports(l) && s.exportCount > 0 ? exportEnd
                                                                               : 0;
  if (dependsAt != 0 &&
      !ReadTable(k, dependsAt, FieldAt(s, OffsetKind::kDependsOffset),
                 [&](Cursor& c) { return ReadDepends(c, s.exportCount, k.limits); })) {
    return false;
  }
  if (HasSoftPackageReferences(l) &&
      !OptionalTable(k, s.softPackageReferencesOffset, OffsetKind::kSoftPackageReferencesOffset,
                     s.softPackageReferencesCount, [&](Cursor& c) {
                       return ReadSoftPackageReferences(c, s.softPackageReferencesCount,
                                                        SoftPackageReferencesAreNames(l), k.limits);
                     })) {
    return false;
  }
  if (HasSoftObjectPaths(l) &&
      !OptionalTable(
          k, s.softObjectPathsOffset, OffsetKind::kSoftObjectPathsOffset, s.softObjectPathsCount,
          [&](Cursor& c) { return ReadSoftObjectPaths(c, s.softObjectPathsCount, k.limits); })) {
    return false;
  }
  if (HasSearchableNames(l) &&
      !OptionalTable(k, s.searchableNamesOffset, OffsetKind::kSearchableNamesOffset, 0,
                     [&](Cursor& c) { return ReadSearchableNames(c, k.limits); })) {
    return false;
  }
  // Thumbnail data lies in front of the thumbnail table, from where the table's smallest offset
  // points, in any order of the entries. Each entry's offset (0: no data) is the start of data
  // not read, so together they fill the gap from the smallest one up to the table.
  const size_t thumbnailsFrom = reading->offsets.size();
  if (!OptionalTable(k, s.thumbnailTableOffset, OffsetKind::kThumbnailTableOffset, 0,
                     [&](Cursor& c) { return ReadThumbnailTable(c, &reading->offsets); })) {
    return false;
  }
  for (size_t i = thumbnailsFrom; i < reading->offsets.size(); ++i) {
    if (reading->offsets[i].value < -1) {
      k.problem = HeaderProblem{"negative thumbnail offset", reading->offsets[i].at};
      return false;
    }
    if (!Unread(k, reading->offsets[i].value, reading->offsets[i].at)) return false;
  }
  const size_t registryFrom = reading->offsets.size();
  if (!OptionalTable(
          k, s.assetRegistryDataOffset, OffsetKind::kAssetRegistryDataOffset, 0, [&](Cursor& c) {
            return ReadAssetRegistry(c, HasAssetRegistryDependencyOffset(l), &reading->offsets);
          })) {
    return false;
  }
  for (size_t i = registryFrom; i < reading->offsets.size(); ++i) {
    const int64_t value = reading->offsets[i].value;
    if (value < -1 || value > static_cast<int64_t>(k.headerEnd)) {
      k.problem =
          HeaderProblem{"dependency data offset outside the header", reading->offsets[i].at};
      return false;
    }
    if (!Unread(k, value, reading->offsets[i].at)) return false;
  }
  if (HasPreloadDependencies(l)) {
    if (s.preloadDependencyCount < -1) {
      k.problem = HeaderProblem{"negative preload dependency count",
                                FieldAt(s, OffsetKind::kPreloadDependencyOffset) - 4};
      return false;
    }
    if (!OptionalTable(k, s.preloadDependencyOffset, OffsetKind::kPreloadDependencyOffset,
                       s.preloadDependencyCount, [&](Cursor& c) {
                         return ReadPreloadDependencies(c, s.preloadDependencyCount, k.limits);
                       })) {
      return false;
    }
  }
  if (HasDataResources(l) &&
      !OptionalTable(k, s.dataResourceOffset, OffsetKind::kDataResourceOffset, 0,
                     [&](Cursor& c) { return ReadDataResources(c); })) {
    return false;
  }
  // Tables whose contents are not read (gatherable text, metadata, cell exports and imports,
  // import type hierarchies, world tile info): their starts only, and a count (where there is
  // one) that is not negative and has an offset when it is not 0.
  const struct {
    bool has;
    int32_t count;
    int32_t offset;
    OffsetKind kind;
  } unread[] = {
      {HasGatherableText(l), s.gatherableTextDataCount, s.gatherableTextDataOffset,
       OffsetKind::kGatherableTextDataOffset},
      {HasMetaDataOffset(l), 0, s.metaDataOffset, OffsetKind::kMetaDataOffset},
      {HasCells(l), s.cellExportCount, s.cellExportOffset, OffsetKind::kCellExportOffset},
      {HasCells(l), s.cellImportCount, s.cellImportOffset, OffsetKind::kCellImportOffset},
      {HasImportTypeHierarchies(l), s.importTypeHierarchiesCount, s.importTypeHierarchiesOffset,
       OffsetKind::kImportTypeHierarchiesOffset},
      {HasWorldTileInfo(l), 0, s.worldTileInfoDataOffset, OffsetKind::kWorldTileInfoDataOffset},
  };
  for (const auto& u : unread) {
    if (!u.has) continue;
    if (!TableOffset(k, u.offset, FieldAt(s, u.kind), &present)) return false;
    if (u.count < 0 || (u.count > 0 && !present)) {
      k.problem =
          HeaderProblem{u.count < 0 ? "negative table count" : "table with entries but no offset",
                        FieldAt(s, u.kind) - 4};
      return false;
    }
    if (!Unread(k, u.offset, FieldAt(s, u.kind))) return false;
  }
  return CheckTableOrder(k.data, &k.tables, nameMapEnd, k.headerEnd, l.cooked, &k.problem);
}

}  // namespace

bool CheckLayout(const unsigned char* data, uint32_t size, const FieldLayout& layout,
                 const Summary& s, TableCache* cache, LayoutReading* reading,
                 HeaderProblem* problem) {
  reading->nameMap = -1;
  reading->exportMap = -1;
  reading->nameHashes = HasNameHashes(layout);
  reading->exportRecordSize = ExportRecordSize(layout);
  reading->offsets.assign(s.offsets, s.offsets + s.offsetCount);

  if (s.totalHeaderSize < 0 || static_cast<uint64_t>(s.totalHeaderSize) > size) {
    *problem = HeaderProblem{"TotalHeaderSize lies past the end of the file",
                             FieldAt(s, OffsetKind::kTotalHeaderSize)};
    return false;
  }
  const uint64_t headerEnd = static_cast<uint64_t>(s.totalHeaderSize);
  if (s.nameOffset < 0 || static_cast<uint64_t>(s.nameOffset) < s.end) {
    *problem =
        HeaderProblem{"NameOffset lies inside the summary", FieldAt(s, OffsetKind::kNameOffset)};
    return false;
  }
  if (layout.cooked && static_cast<uint64_t>(s.nameOffset) != s.end) {
    *problem = HeaderProblem{"summary does not end at NameOffset", s.end};
    return false;
  }
  if (s.nameCount < 0 || s.importCount < 0 || s.exportCount < 0) {
    *problem = HeaderProblem{"negative name, import or export count",
                             FieldAt(s, OffsetKind::kNameOffset) - 4};
    return false;
  }
  if (HasNamesReferencedFromExportData(layout) &&
      (s.namesReferencedFromExportDataCount < 0 ||
       s.namesReferencedFromExportDataCount > s.nameCount)) {
    *problem = HeaderProblem{"NamesReferencedFromExportDataCount exceeds the name count", s.end};
    return false;
  }

  // The name map, read once for every layout that puts it in the same place.
  const uint64_t nameOffset = static_cast<uint64_t>(s.nameOffset);
  if (nameOffset > headerEnd) {
    *problem =
        HeaderProblem{"NameOffset lies past TotalHeaderSize", FieldAt(s, OffsetKind::kNameOffset)};
    return false;
  }
  const bool hashes = HasNameHashes(layout);
  const NameMapReading* names = nullptr;
  for (const NameMapReading& m : cache->names) {
    if (m.offset == nameOffset && m.count == s.nameCount && m.hashes == hashes) names = &m;
  }
  if (names == nullptr) {
    cache->names.emplace_back();
    NameMapReading& m = cache->names.back();
    m.offset = nameOffset;
    m.count = s.nameCount;
    m.hashes = hashes;
    m.problem = HeaderProblem{"", 0};
    m.ok = ReadNameMap(data, headerEnd, nameOffset, s.nameCount, hashes, &m.entries, &m.end,
                       &m.problem);
    names = &m;
  }
  if (!names->ok) {
    *problem = names->problem;
    return false;
  }
  reading->nameMap = static_cast<int>(names - cache->names.data());

  Check k{data,  headerEnd, layout, s, IndexLimits{s.nameCount, s.importCount, s.exportCount},
          cache, {},        {"", 0}};
  if (!CheckTables(k, reading, names->end)) {
    *problem = k.problem;
    return false;
  }
  static const std::vector<ExportRecord> none;
  const std::vector<ExportRecord>& exports =
      reading->exportMap < 0 ? none
                             : cache->exports[static_cast<size_t>(reading->exportMap)].exports;
  if (!CheckExportData(s, size, exports, problem)) return false;
  // The summary's fields, then the thumbnail table's and the asset registry's, whose order in
  // the file varies.
  if (!std::is_sorted(reading->offsets.begin(), reading->offsets.end(),
                      [](const OffsetField& a, const OffsetField& b) { return a.at < b.at; })) {
    std::sort(reading->offsets.begin(), reading->offsets.end(),
              [](const OffsetField& a, const OffsetField& b) { return a.at < b.at; });
  }
  return true;
}

}  // namespace vantrel
