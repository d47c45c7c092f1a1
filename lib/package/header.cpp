#include "package/header.h"

#include <algorithm>

#include "package/header_cursor.h"
#include "package/header_layouts.h"
#include "package/header_tables.h"
#include "package/layout_check.h"
#include "package/object_maps.h"
#include "package/object_versions.h"
#include "package/summary.h"

namespace vantrel {

namespace {

// The offset fields a rename moves: those that hold a position (not 0 or -1).
bool Moves(const OffsetField& f) { return f.value != 0 && f.value != -1; }

// The first field of a and b (each in file order) where the fields that a rename moves differ
// in position or width; false when there is none.
bool FirstMovedDifference(const std::vector<OffsetField>& a, const std::vector<OffsetField>& b,
                          uint64_t* at) {
  size_t i = 0, k = 0;
  for (;;) {
    while (i < a.size() && !Moves(a[i])) ++i;
    while (k < b.size() && !Moves(b[k])) ++k;
    const bool endA = i == a.size(), endB = k == b.size();
    if (endA && endB) return false;
    if (endA || endB || a[i].at != b[k].at || a[i].width != b[k].width) {
      *at = endA ? b[k].at : endB ? a[i].at : std::min(a[i].at, b[k].at);
      return true;
    }
    ++i;
    ++k;
  }
}

const std::vector<OffsetField>& SerialOffsets(const TableCache& cache, const LayoutReading& r) {
  static const std::vector<OffsetField> none;
  return r.exportMap < 0 ? none : cache.exports[static_cast<size_t>(r.exportMap)].serialOffsets;
}

// Two readings agree when they put the summary's string, every name entry and every offset
// field that a rename moves in the same places (what they call a field does not matter, nor
// where they see fields that hold 0 or -1).
bool SamePlaces(const TableCache& cache, const Summary& a, const LayoutReading& ra,
                const Summary& b, const LayoutReading& rb, uint64_t* firstDifference) {
  if (a.stringAt != b.stringAt || a.packageFlagsAt != b.packageFlagsAt) {
    *firstDifference = std::min(a.packageFlagsAt, b.packageFlagsAt);
    return false;
  }
  if (ra.nameHashes != rb.nameHashes ||
      (ra.nameMap != rb.nameMap &&
       cache.names[static_cast<size_t>(ra.nameMap)].entries !=
           cache.names[static_cast<size_t>(rb.nameMap)].entries)) {
    *firstDifference = a.nameOffset < 0 ? 0 : static_cast<uint64_t>(a.nameOffset);
    return false;
  }
  if (FirstMovedDifference(ra.offsets, rb.offsets, firstDifference)) return false;
  return ra.exportMap == rb.exportMap ||
         !FirstMovedDifference(SerialOffsets(cache, ra), SerialOffsets(cache, rb), firstDifference);
}

// The names the header gives its imports, its soft package references and (editor packages)
// its thumbnail table and asset registry, as the first fitting layout reads them: that layout
// has already read every one of these tables whole.
void ReadNamesInTables(const unsigned char* data, const FieldLayout& layout, const Summary& s,
                       PackageHeader* header) {
  const uint64_t end = static_cast<uint64_t>(s.totalHeaderSize);
  const IndexLimits limits{s.nameCount, s.importCount, s.exportCount};
  if (s.importCount > 0) {
    ReadImportNames(data, layout, static_cast<uint64_t>(s.importOffset), s.importCount,
                    &header->imports);
  }
  if (HasSoftPackageReferences(layout) && s.softPackageReferencesOffset > 0) {
    Cursor c = MakeCursor(data, end, static_cast<uint64_t>(s.softPackageReferencesOffset));
    ReadSoftPackageReferences(c, s.softPackageReferencesCount,
                              SoftPackageReferencesAreNames(layout), limits,
                              &header->softPackageReferenceNames,
                              &header->softPackageReferenceStrings);
  }
  std::vector<OffsetField> ignored;
  if (s.thumbnailTableOffset > 0) {
    Cursor c = MakeCursor(data, end, static_cast<uint64_t>(s.thumbnailTableOffset));
    ReadThumbnailTable(c, &ignored, &header->tableStrings);
  }
  if (!layout.cooked && s.assetRegistryDataOffset > 0) {
    Cursor c = MakeCursor(data, end, static_cast<uint64_t>(s.assetRegistryDataOffset));
    ReadAssetRegistry(c, HasAssetRegistryDependencyOffset(layout), &ignored,
                      &header->tableStrings);
  }
  std::sort(header->tableStrings.begin(), header->tableStrings.end());
}

}  // namespace

const char* OffsetKindName(OffsetKind kind) {
  switch (kind) {
    case OffsetKind::kTotalHeaderSize: return "TotalHeaderSize";
    case OffsetKind::kNameOffset: return "NameOffset";
    case OffsetKind::kSoftObjectPathsOffset: return "SoftObjectPathsOffset";
    case OffsetKind::kGatherableTextDataOffset: return "GatherableTextDataOffset";
    case OffsetKind::kExportOffset: return "ExportOffset";
    case OffsetKind::kImportOffset: return "ImportOffset";
    case OffsetKind::kCellExportOffset: return "CellExportOffset";
    case OffsetKind::kCellImportOffset: return "CellImportOffset";
    case OffsetKind::kMetaDataOffset: return "MetaDataOffset";
    case OffsetKind::kDependsOffset: return "DependsOffset";
    case OffsetKind::kSoftPackageReferencesOffset: return "SoftPackageReferencesOffset";
    case OffsetKind::kSearchableNamesOffset: return "SearchableNamesOffset";
    case OffsetKind::kThumbnailTableOffset: return "ThumbnailTableOffset";
    case OffsetKind::kImportTypeHierarchiesOffset: return "ImportTypeHierarchiesOffset";
    case OffsetKind::kAssetRegistryDataOffset: return "AssetRegistryDataOffset";
    case OffsetKind::kBulkDataStartOffset: return "BulkDataStartOffset";
    case OffsetKind::kWorldTileInfoDataOffset: return "WorldTileInfoDataOffset";
    case OffsetKind::kPreloadDependencyOffset: return "PreloadDependencyOffset";
    case OffsetKind::kPayloadTocOffset: return "PayloadTocOffset";
    case OffsetKind::kDataResourceOffset: return "DataResourceOffset";
    case OffsetKind::kSerialOffset: return "SerialOffset";
    case OffsetKind::kThumbnailOffset: return "thumbnail offset";
    case OffsetKind::kAssetRegistryDependencyOffset: return "DependencyDataOffset";
  }
  return "offset";
}

bool ReadPackageHeader(const char* bytes, uint32_t size, PackageHeader* header) {
  *header = PackageHeader();
  header->problem = HeaderProblem{"", 0};
  const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes);
  const SummaryStart start = ReadSummaryStart(data, size);
  header->tagged = start.tagged;
  header->legacyFileVersion = start.lfv;
  header->fileVersionUE4 = start.fileVersionUE4;
  header->fileVersionUE5 = start.fileVersionUE5;
  header->fileVersionLicenseeUE = start.licensee;
  header->versioned = start.fileVersionUE4 != 0;
  if (size < 8 || !start.tagged) {
    header->problem = HeaderProblem{"no package tag", 0};
    return false;
  }
  if (start.lfv > -6 || start.lfv < -9) {
    header->problem = HeaderProblem{"unknown LegacyFileVersion", 4};
    return false;
  }
  if (!start.complete) {
    header->problem = HeaderProblem{"summary ends early", size};
    return false;
  }
  const std::vector<FieldLayout> candidates = CandidateLayouts(start);
  if (candidates.empty()) {
    header->problem = HeaderProblem{"object version not known for this LegacyFileVersion", 12};
    return false;
  }

  // Layouts that read every field alike are checked once: the verdict goes by LayoutKey.
  std::vector<bool> fits(candidates.size(), false);
  std::vector<std::pair<uint64_t, bool>> verdicts;
  TableCache cache;
  bool found = false, agree = true;
  uint64_t disagreement = 0;
  Summary firstSummary{}, summary{};
  FieldLayout firstLayout{};
  LayoutReading first, reading;
  HeaderProblem furthest{"", 0};
  bool anyProblem = false;
  for (size_t i = 0; i < candidates.size(); ++i) {
    FieldLayout layout = candidates[i];
    HeaderProblem problem{"", 0};
    bool ok = ReadSummary(data, size, &layout, &summary, &problem);
    if (ok) {
      const uint64_t key = LayoutKey(layout);
      auto seen = std::find_if(verdicts.begin(), verdicts.end(),
                               [key](const std::pair<uint64_t, bool>& v) { return v.first == key; });
      if (seen != verdicts.end()) {
        fits[i] = seen->second;
        continue;
      }
      ok = CheckLayout(data, size, layout, summary, &cache, found ? &reading : &first, &problem);
      verdicts.emplace_back(key, ok);
    }
    if (!ok) {
      if (!anyProblem || problem.at > furthest.at) furthest = problem;
      anyProblem = true;
      continue;
    }
    fits[i] = true;
    if (!found) {
      found = true;
      firstSummary = summary;
      firstLayout = layout;
      header->cooked = layout.cooked;
    } else if (agree && !SamePlaces(cache, firstSummary, first, summary, reading, &disagreement)) {
      agree = false;
    }
  }
  header->layouts = FittingRanges(candidates, fits);
  if (!found) {
    header->problem = furthest;
    return false;
  }
  const bool ue5 = start.lfv <= -8;
  header->packageFlags = firstSummary.packageFlags;
  header->packageFlagsAt = firstSummary.packageFlagsAt;
  header->packageNameAt = ue5 ? firstSummary.stringAt : 0;
  header->folderNameAt = ue5 ? 0 : firstSummary.stringAt;
  header->totalHeaderSize = firstSummary.totalHeaderSize;
  header->nameOffset = static_cast<uint32_t>(firstSummary.nameOffset);
  header->nameCount = static_cast<uint32_t>(firstSummary.nameCount);
  header->nameHashes = first.nameHashes;
  header->nameEntries.swap(cache.names[static_cast<size_t>(first.nameMap)].entries);
  header->exportOffset = static_cast<uint32_t>(firstSummary.exportOffset);
  header->exportCount = static_cast<uint32_t>(firstSummary.exportCount);
  header->exportRecordSize = first.exportRecordSize;
  // Every offset field in file order: the summary's, the export map's, the others'.
  if (first.exportMap < 0) {
    header->offsets.swap(first.offsets);
  } else {
    ExportMapReading& exports = cache.exports[static_cast<size_t>(first.exportMap)];
    header->exports.swap(exports.exports);
    // The other fields lie in front of the export map or behind it.
    const auto behind = std::partition_point(
        first.offsets.begin(), first.offsets.end(),
        [&](const OffsetField& f) { return f.at < header->exportOffset; });
    header->offsets.reserve(first.offsets.size() + exports.serialOffsets.size());
    header->offsets.assign(first.offsets.begin(), behind);
    header->offsets.insert(header->offsets.end(), exports.serialOffsets.begin(),
                           exports.serialOffsets.end());
    header->offsets.insert(header->offsets.end(), behind, first.offsets.end());
  }
  if (!agree) {
    header->problem = HeaderProblem{"layouts that fit disagree on where the fields are", disagreement};
    return false;
  }
  ReadNamesInTables(data, firstLayout, firstSummary, header);
  header->recognised = true;
  return true;
}

int64_t NameEntryAt(const PackageHeader& header, uint32_t at) {
  const auto it = std::lower_bound(header.nameEntries.begin(), header.nameEntries.end(), at);
  if (it == header.nameEntries.end() || *it != at) return -1;
  return it - header.nameEntries.begin();
}

}  // namespace vantrel
