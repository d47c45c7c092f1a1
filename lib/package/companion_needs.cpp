/*
 * Derives from a header and the .uasset's size where the export data ends, and from that the least
 * .uexp that can complete the package. JudgeUexp then holds a found .uexp against the result of
 * NeedsOf, without seeing the header again.
 */
#include "package/companion_needs.h"

#include "package/little_endian.h"
#include "package/object_versions.h"

namespace vantrel {

namespace {

constexpr uint64_t kClosingTagSize = 4;

}  // namespace

CompanionNeeds NeedsOf(const PackageHeader& header, uint64_t uassetSize) {
  CompanionNeeds needs{false, false, 0, 0, ClosingTag::kAlways};
  needs.closingTag =
      header.legacyFileVersion == -9 ? ClosingTag::kMayBeMissing : ClosingTag::kAlways;
  const uint64_t headerEnd =
      header.totalHeaderSize < 0 ? 0 : static_cast<uint64_t>(header.totalHeaderSize);
  needs.exportDataEnd = headerEnd;
  for (const ExportRecord& e : header.exports) {
    // Skipping negative offsets and empty exports also keeps the casts below from turning a
    // negative value into a huge end.
    if (e.serialOffset < 0 || e.serialSize <= 0) continue;
    const uint64_t end =
        static_cast<uint64_t>(e.serialOffset) + static_cast<uint64_t>(e.serialSize);
    if (end > needs.exportDataEnd) needs.exportDataEnd = end;
  }
  needs.uexp = needs.exportDataEnd > uassetSize;
  // A consistent header whose export data runs past the .uasset's end is a split one: its
  // .uasset ends at TotalHeaderSize.
  needs.uexpMayBeBeside = headerEnd == uassetSize;
  if (needs.uexpMayBeBeside) {
    // Cannot go below zero: exportDataEnd starts at headerEnd, which equals uassetSize here. With
    // uassetSize 1000 and exports ending at 5000 this gives 4004, or 4000 when the tag may be
    // missing.
    needs.leastUexpSize = needs.exportDataEnd - uassetSize +
                          (needs.closingTag == ClosingTag::kAlways ? kClosingTagSize : 0);
  }
  return needs;
}

UexpProblem JudgeUexp(const CompanionNeeds& needs, uint64_t uexpSize, const char* tail,
                      size_t tailSize) {
  if (!needs.uexpMayBeBeside) return UexpProblem::kNotNeeded;
  if (uexpSize < needs.leastUexpSize) return UexpProblem::kTooShort;
  if (needs.closingTag == ClosingTag::kAlways) {
    // The size test comes first, so a tail under 4 bytes counts as untagged and is never read in
    // front of its start.
    const bool tagged =
        tailSize >= kClosingTagSize &&
        LoadU32(reinterpret_cast<const unsigned char*>(tail + tailSize - kClosingTagSize)) ==
            kPackageTag;
    if (!tagged) return UexpProblem::kNoClosingTag;
  }
  return UexpProblem::kNone;
}

}  // namespace vantrel
