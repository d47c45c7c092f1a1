// The rename by fixed positions: the offsets of a cooked, unversioned 4.14 summary (seven
// 32-bit words) and the 32-bit word 32 bytes into the table the word at 61 points at (export
// 0's SerialOffset there), each shifted by the change in size of both entries together.
#include <stdint.h>

#include <string>

#include "base/report.h"
#include "package/fixed_positions.h"
#include "package/rename_parts.h"

namespace vantrel {

namespace {

// The second package is patched and cut around its entries: they must lie in order without
// overlapping, the header words and the word the header points at must lie inside it.
bool SecondPackageLayoutSound(const Package& second) {
  if (static_cast<uint64_t>(second.pos1) + static_cast<uint64_t>(second.len1) + kNameEntryOverhead >
      second.pos2)
    return false;
  if (second.size < kHeaderWordsEnd) return false;
  const uint64_t indirect =
      static_cast<uint64_t>(ReadWord(second.data + kIndirectWordSource)) + kIndirectWordDistance;
  return indirect + 4 <= second.size;
}

uint32_t EntrySize(int32_t length) { return static_cast<uint32_t>(length) + kNameEntryOverhead; }

}  // namespace

bool PlanFixedPositions(const Package& first, const Package& second, const char* file2Path,
                        const Sink& sink, OutputPlan* plan) {
  if (!SecondPackageLayoutSound(second)) {
    Report(sink, LineKind::kBadLayout, file2Path);
    return false;
  }
  const uint32_t sizeDelta = static_cast<uint32_t>(first.len1) -
                             static_cast<uint32_t>(second.len1) +
                             static_cast<uint32_t>(first.len2) - static_cast<uint32_t>(second.len2);

  // The indirect word's position is taken before the header words change; it goes first.
  const uint32_t indirect = ReadWord(second.data + kIndirectWordSource) + kIndirectWordDistance;
  plan->words.push_back(WordChange{indirect, 4, true, sizeDelta});
  for (unsigned int offset : kHeaderPatchOffsets) {
    plan->words.push_back(WordChange{offset, 4, true, sizeDelta});
  }
  const auto entry = [&](unsigned int at, int32_t length) {
    return std::string(first.data + at, EntrySize(length));
  };
  plan->replacements.push_back(Replacement{second.pos1, second.pos1 + EntrySize(second.len1),
                                           entry(first.pos1, first.len1)});
  plan->replacements.push_back(Replacement{second.pos2, second.pos2 + EntrySize(second.len2),
                                           entry(first.pos2, first.len2)});
  return true;
}

}  // namespace vantrel
