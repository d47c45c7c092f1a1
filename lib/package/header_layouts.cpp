/*
 * Turns the start of a summary into the list of layouts worth trying, then condenses the ones that
 * fit into version ranges. CandidateLayouts looks up which object versions the LegacyFileVersion
 * allows and lists either the stored version or the whole allowed span. FittingRanges takes that
 * list with one verdict per entry and merges neighbours, so it depends on the order in which
 * CandidateLayouts lists them.
 */
#include "package/header_layouts.h"

namespace vantrel {

namespace {

// Bounds are inclusive; a ue5Max of 0 marks a LegacyFileVersion without UE5 versions.
struct Allowed {
  int32_t ue4Min, ue4Max, ue5Min, ue5Max;
};

bool AllowedVersions(int32_t lfv, Allowed* allowed) {
  switch (lfv) {
    case -6:
      *allowed = {482, 507, 0, 0};
      return true;
    case -7:
      *allowed = {504, ue4::kLatest, 0, 0};
      return true;
    case -8:
    case -9:
      *allowed = {ue4::kLatest, ue4::kLatest, ue5::kInitial, ue5::kLatest};
      return true;
    default:
      return false;
  }
}

void AddUE5(std::vector<FieldLayout>* out, int32_t lfv, int32_t ue4, int32_t ue5, bool script) {
  // Dropping the script variant below this version keeps such a layout from being listed twice.
  if (script && ue5 < ue5::kScriptSerializationOffsets) return;
  out->push_back(FieldLayout{lfv, ue4, ue5, script, false});
}

}  // namespace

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
    for (int32_t v = a.ue4Min; v <= a.ue4Max; ++v) out.push_back(FieldLayout{start.lfv, v, 0, false, false});
    return out;
  }
  // The full run without script offsets comes before the run with them, so neighbours differ by
  // one version and FittingRanges can join them.
  for (int script = 0; script < 2; ++script) {
    for (int32_t v = a.ue5Min; v <= a.ue5Max; ++v) AddUE5(&out, start.lfv, a.ue4Max, v, script != 0);
  }
  return out;
}

std::vector<LayoutRange> FittingRanges(const std::vector<FieldLayout>& candidates,
                                       const std::vector<bool>& fits) {
  std::vector<LayoutRange> ranges;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (!fits[i]) continue;
    const FieldLayout& l = candidates[i];
    // Only a fitting direct neighbour extends a range: if 1000 to 1003 and 1005 fit but 1004 does
    // not, the result is 1000-1003 and 1005-1005.
    if (!ranges.empty() && i > 0 && fits[i - 1]) {
      LayoutRange& r = ranges.back();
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
    ranges.push_back(LayoutRange{l.ue4, l.ue4, l.ue5, l.ue5, l.scriptOffsets});
  }
  return ranges;
}

}  // namespace vantrel
