#include "package/header.h"

#include <algorithm>

#include "package/consistency.h"
#include "package/object_versions.h"
#include "package/summary.h"
#include "package/tables.h"

namespace vantrel {

namespace {

// ---- The layouts to try -------------------------------------------------------------------------

struct Allowed {
  int32_t ue4Min, ue4Max, ue5Min, ue5Max;
};

bool AllowedVersions(int32_t lfv, Allowed* allowed) {
  switch (lfv) {
    case -6: *allowed = {482, 507, 0, 0}; return true;
    case -7: *allowed = {504, ue4::kLatest, 0, 0}; return true;
    case -8:
    case -9: *allowed = {ue4::kLatest, ue4::kLatest, ue5::kInitial, ue5::kLatest}; return true;
    default: return false;
  }
}

void AddUE5(std::vector<FieldLayout>* out, int32_t lfv, int32_t ue4, int32_t ue5, bool script) {
  if (script && ue5 < ue5::kScriptSerializationOffsets) return;
  out->push_back(FieldLayout{lfv, ue4, ue5, script, false});
}

// The layouts a header is tried under: for an unversioned file every object version its
// LegacyFileVersion allows (-6: UE4 482-507; -7: UE4 504-522; -8 and -9: UE4 522 with UE5
// 1000-1018), for a versioned file the stored one; from UE5 1010 on each with and without the
// script serialisation offsets in the export records. Empty when the LegacyFileVersion is not
// one of -6 to -9, or a stored version lies outside what it allows.
std::vector<FieldLayout> CandidateLayouts(const SummaryStart& start) {
  std::vector<FieldLayout> out;
  Allowed a;
  if (!start.complete || !AllowedVersions(start.lfv, &a)) return out;
  const bool ue5 = a.ue5Max != 0;
  if (start.fileVersionUE4 != 0) {
    // Versioned: the stored versions, when this LegacyFileVersion allows them.
    const int32_t v4 = start.fileVersionUE4, v5 = start.fileVersionUE5;
    if (v4 < a.ue4Min || v4 > a.ue4Max) return out;
    if (ue5 && (v5 < a.ue5Min || v5 > a.ue5Max)) return out;
    if (!ue5) {
      out.push_back(FieldLayout{start.lfv, v4, 0, false, false});
      return out;
    }
    AddUE5(&out, start.lfv, v4, v5, false);
    AddUE5(&out, start.lfv, v4, v5, true);
    return out;
  }
  if (!ue5) {
    for (int32_t v = a.ue4Min; v <= a.ue4Max; ++v)
      out.push_back(FieldLayout{start.lfv, v, 0, false, false});
    return out;
  }
  for (int script = 0; script < 2; ++script) {
    for (int32_t v = a.ue5Min; v <= a.ue5Max; ++v)
      AddUE5(&out, start.lfv, a.ue4Max, v, script != 0);
  }
  return out;
}

// The runs of consecutive fitting candidates (candidates[i] fits when fits[i]).
std::vector<VersionRange> FittingVersions(const std::vector<FieldLayout>& candidates,
                                          const std::vector<bool>& fits) {
  std::vector<VersionRange> ranges;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (!fits[i]) continue;
    const FieldLayout& l = candidates[i];
    if (!ranges.empty() && i > 0 && fits[i - 1]) {
      VersionRange& r = ranges.back();
      const FieldLayout& p = candidates[i - 1];
      const bool next = p.scriptOffsets == l.scriptOffsets &&
                        ((l.ue5 == 0 && p.ue5 == 0 && l.ue4 == p.ue4 + 1) ||
                         (l.ue5 != 0 && l.ue4 == p.ue4 && l.ue5 == p.ue5 + 1));
      if (next) {
        r.ue4Max = l.ue4;
        r.ue5Max = l.ue5;
        continue;
      }
    }
    ranges.push_back(VersionRange{l.ue4, l.ue4, l.ue5, l.ue5, l.scriptOffsets});
  }
  return ranges;
}

// ---- Whether the layouts that fit agree ---------------------------------------------------------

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
      (ra.nameMap != rb.nameMap && cache.names[static_cast<size_t>(ra.nameMap)].entries !=
                                       cache.names[static_cast<size_t>(rb.nameMap)].entries)) {
    *firstDifference = a.nameOffset < 0 ? 0 : static_cast<uint64_t>(a.nameOffset);
    return false;
  }
  if (FirstMovedDifference(ra.offsets, rb.offsets, firstDifference)) return false;
  return ra.exportMap == rb.exportMap ||
         !FirstMovedDifference(SerialOffsets(cache, ra), SerialOffsets(cache, rb), firstDifference);
}

}  // namespace

bool ReadPackageHeader(const char* bytes, uint32_t size, PackageHeader* header) {
  *header = PackageHeader();
  header->problem = HeaderProblem{"", 0};
  const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes);
  const SummaryStart start = ReadSummaryStart(data, size);
  header->tagged = start.tagged;
  header->legacyFileVersion = start.lfv;
  header->fileVersionUE4 = start.fileVersionUE4;
  header->fileVersionUE5 = start.fileVersionUE5;
  header->versioned = start.fileVersionUE4 != 0;
  if (size < 8 || !start.tagged) {
    header->problem = HeaderProblem{"no package tag", 0};
    return false;
  }
  if (start.lfv > -6 || start.lfv < -9) {
    header->problem = HeaderProblem{"unknown LegacyFileVersion", 4};
    return false;
  }
  header->knownLayout = true;
  if (!start.complete) {
    header->problem = HeaderProblem{"summary ends early", size};
    return false;
  }
  const std::vector<FieldLayout> candidates = CandidateLayouts(start);
  if (candidates.empty()) {
    header->knownLayout = false;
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
      auto seen =
          std::find_if(verdicts.begin(), verdicts.end(),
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
  header->versions = FittingVersions(candidates, fits);
  if (!found) {
    header->problem = furthest;
    return false;
  }
  const bool ue5 = start.lfv <= -8;
  header->packageFlagsAt = firstSummary.packageFlagsAt;
  header->packageNameAt = ue5 ? firstSummary.stringAt : 0;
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
    const auto behind =
        std::partition_point(first.offsets.begin(), first.offsets.end(),
                             [&](const OffsetField& f) { return f.at < header->exportOffset; });
    header->offsets.reserve(first.offsets.size() + exports.serialOffsets.size());
    header->offsets.assign(first.offsets.begin(), behind);
    header->offsets.insert(header->offsets.end(), exports.serialOffsets.begin(),
                           exports.serialOffsets.end());
    header->offsets.insert(header->offsets.end(), behind, first.offsets.end());
  }
  if (!agree) {
    header->problem =
        HeaderProblem{"layouts that fit disagree on where the fields are", disagreement};
    return false;
  }
  ReadTableNames(data, firstLayout, firstSummary, header);
  header->recognised = true;
  return true;
}

int64_t NameEntryAt(const PackageHeader& header, uint32_t at) {
  const auto it = std::lower_bound(header.nameEntries.begin(), header.nameEntries.end(), at);
  if (it == header.nameEntries.end() || *it != at) return -1;
  return it - header.nameEntries.begin();
}

}  // namespace vantrel
