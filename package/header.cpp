/*
 * Works out where a package's names, exports and movable offsets lie when its bytes may fit
 * several layouts. ReadPackageHeader reads the start of the summary, tries the candidate layouts
 * for it, and keeps the first reading that passes ReadSummary and CheckLayout. SamePlaces holds
 * later fitting readings against that one, and the header is recognised only if they agree.
 * Otherwise the problem field carries a reason and a byte position. NameEntryAt then looks up
 * positions in the name entries so gathered.
 */
#include "header.h"

#include <algorithm>

#include "header_layouts.h"
#include "layout_check.h"
#include "object_versions.h"
#include "summary.h"

namespace vantrel {

namespace {

// The offset fields a rename moves: those that hold a position (not 0 or -1).
bool Moves(const OffsetField& f) { return f.value != 0 && f.value != -1; }

// Two readings agree when they put the summary's string, every name entry and every offset
// field that a rename moves in the same places (what they call a field does not matter, nor
// where they see fields that hold 0 or -1).
bool SamePlaces(const Summary& a, const LayoutReading& ra, const Summary& b,
                const LayoutReading& rb, uint64_t* firstDifference) {
  if (a.stringAt != b.stringAt || a.packageFlagsAt != b.packageFlagsAt) {
    *firstDifference = std::min(a.packageFlagsAt, b.packageFlagsAt);
    return false;
  }
  // A negative name offset is reported as 0, since the cast to unsigned would turn it into a huge
  // position.
  if (ra.nameHashes != rb.nameHashes || ra.nameEntries != rb.nameEntries) {
    *firstDifference = a.nameOffset < 0 ? 0 : static_cast<uint64_t>(a.nameOffset);
    return false;
  }
  // Walks both lists in step, skipping fields that do not move. Fields at 24, 28 and 32 with
  // values 500, 0 and 900 agree with a list holding just 24 and 32 of equal widths. The pairing
  // goes by list order, so both readings must record their fields in the same order.
  size_t i = 0, k = 0;
  for (;;) {
    while (i < ra.offsets.size() && !Moves(ra.offsets[i])) ++i;
    while (k < rb.offsets.size() && !Moves(rb.offsets[k])) ++k;
    const bool endA = i == ra.offsets.size(), endB = k == rb.offsets.size();
    if (endA && endB) return true;
    // The end tests come first so that neither list is indexed past its end. A moving field left
    // over on one side is itself the difference.
    if (endA || endB || ra.offsets[i].at != rb.offsets[k].at ||
        ra.offsets[i].width != rb.offsets[k].width) {
      *firstDifference = endA ? rb.offsets[k].at
                         : endB ? ra.offsets[i].at
                                : std::min(ra.offsets[i].at, rb.offsets[k].at);
      return false;
    }
    ++i;
    ++k;
  }
}

}  // namespace

// There is no default case, so a compiler that checks switches over enums can point out a kind
// without a name.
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
  // Copied ahead of the checks, so the version numbers are there even for a header that is turned
  // down.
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
  NameMapCache names{};
  bool found = false, agree = true;
  uint64_t disagreement = 0;
  Summary firstSummary{}, summary{};
  LayoutReading first, reading;
  HeaderProblem furthest{"", 0};
  bool anyProblem = false;
  for (size_t i = 0; i < candidates.size(); ++i) {
    // ReadSummary takes the layout by non-const pointer, so it gets a copy; FittingRanges needs
    // the candidates as they were made.
    FieldLayout layout = candidates[i];
    HeaderProblem problem{"", 0};
    bool ok = ReadSummary(data, size, &layout, &summary, &problem);
    if (ok) {
      const uint64_t key = LayoutKey(layout);
      auto seen = std::find_if(verdicts.begin(), verdicts.end(),
                               [key](const std::pair<uint64_t, bool>& v) { return v.first == key; });
      // A repeated key needs neither a second check nor a comparison of places, but its own fits
      // entry must still be set, or FittingRanges would miss that candidate.
      if (seen != verdicts.end()) {
        fits[i] = seen->second;
        continue;
      }
      // Until a layout fits, readings go into first; afterwards they go into reading, so the one
      // that will fill the header is not overwritten.
      ok = CheckLayout(data, size, layout, summary, &names, found ? &reading : &first, &problem);
      verdicts.emplace_back(key, ok);
    }
    if (!ok) {
      // The failure that lies furthest into the file is the one reported: failures at 40, 212 and
      // 90 give 212, and a tie keeps the earlier. anyProblem lets the first failure in even at
      // position 0.
      if (!anyProblem || problem.at > furthest.at) furthest = problem;
      anyProblem = true;
      continue;
    }
    fits[i] = true;
    if (!found) {
      found = true;
      firstSummary = summary;
      header->cooked = layout.cooked;
    } else if (agree && !SamePlaces(firstSummary, first, summary, reading, &disagreement)) {
      // Later fits are no longer compared, so disagreement keeps the first difference found. The
      // loop still runs on to complete fits.
      agree = false;
    }
  }
  header->layouts = FittingRanges(candidates, fits);
  if (!found) {
    header->problem = furthest;
    return false;
  }
  // The summary's one string counts as the package name for versions -8 and -9 and as the folder
  // name for -6 and -7; the other position is set to 0.
  const bool ue5 = start.lfv <= -8;
  header->packageFlags = firstSummary.packageFlags;
  header->packageFlagsAt = firstSummary.packageFlagsAt;
  header->packageNameAt = ue5 ? firstSummary.stringAt : 0;
  header->folderNameAt = ue5 ? 0 : firstSummary.stringAt;
  header->totalHeaderSize = firstSummary.totalHeaderSize;
  header->nameOffset = static_cast<uint32_t>(firstSummary.nameOffset);
  header->nameCount = static_cast<uint32_t>(firstSummary.nameCount);
  header->nameHashes = first.nameHashes;
  header->nameEntries.swap(first.nameEntries);
  header->exportOffset = static_cast<uint32_t>(firstSummary.exportOffset);
  header->exportCount = static_cast<uint32_t>(firstSummary.exportCount);
  header->exportRecordSize = first.exportRecordSize;
  header->exports.swap(first.exports);
  header->offsets.swap(first.offsets);
  // By now the header holds the first fitting reading, so on this failure its fields are filled in
  // although the result is false.
  if (!agree) {
    header->problem = HeaderProblem{"layouts that fit disagree on where the fields are", disagreement};
    return false;
  }
  header->recognised = true;
  return true;
}

// The binary search needs nameEntries in ascending order. With entries at 193, 210 and 240, 210
// gives index 1, while 200 lands on 210, differs from it and gives -1.
int64_t NameEntryAt(const PackageHeader& header, uint32_t at) {
  const auto it = std::lower_bound(header.nameEntries.begin(), header.nameEntries.end(), at);
  if (it == header.nameEntries.end() || *it != at) return -1;
  return it - header.nameEntries.begin();
}

}  // namespace vantrel
