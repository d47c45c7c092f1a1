/*
 * Predicts the bytes a rename has to write. ExpectedRename turns recorded entry indexes into
 * positions for ExpectedSplice, which shifts a fixed set of header words by one total size change.
 * ExpectedEntrySplice instead walks the offsets a RealPackage records and moves each by the
 * entries in front of its target. Both patch while the old positions still hold, then join the
 * output from pieces.
 */
#include "expected_rename.h"

#include <utility>

#include "package/fixed_positions.h"

namespace vantrel_test {

namespace {

// The whole entry (length, text, 4 more bytes) whose length field is at `at`.
Bytes Entry(const Bytes& package, uint32_t at) {
  return Bytes(package.begin() + at,
               package.begin() + at + Word(package, at) + vantrel::kNameEntryOverhead);
}

}  // namespace

Bytes ExpectedRename(const Package& first, size_t fa, size_t fb, Package second, size_t sa,
                     size_t sb) {
  return ExpectedSplice(first.bytes, first.entries[fa], first.entries[fb], std::move(second.bytes),
                        second.entries[sa], second.entries[sb]);
}

Bytes ExpectedSplice(const Bytes& first, uint32_t first1, uint32_t first2, Bytes second,
                     uint32_t second1, uint32_t second2) {
  const Bytes e1 = Entry(first, first1), e2 = Entry(first, first2);
  Bytes& b = second;
  const uint32_t l2a = Word(b, second1) + vantrel::kNameEntryOverhead;
  const uint32_t l2b = Word(b, second2) + vantrel::kNameEntryOverhead;
  // Unsigned, so a shrink wraps: 60 bytes replacing 70 give 2^32 - 10, and adding that subtracts
  // 10.
  const uint32_t delta = static_cast<uint32_t>(e1.size() + e2.size()) - l2a - l2b;
  // Located before the header loop changes any word, so it is a position in the old layout.
  const uint32_t indirect = Word(b, vantrel::kIndirectWordSource) + vantrel::kIndirectWordDistance;
  SetWord(b, indirect, Word(b, indirect) + delta);
  for (uint32_t at : vantrel::kHeaderPatchOffsets) SetWord(b, at, Word(b, at) + delta);
  Bytes out(b.begin(), b.begin() + second1);
  out.insert(out.end(), e1.begin(), e1.end());
  // Needs the entry at second1 to end at or before second2.
  out.insert(out.end(), b.begin() + second1 + l2a, b.begin() + second2);
  out.insert(out.end(), e2.begin(), e2.end());
  out.insert(out.end(), b.begin() + second2 + l2b, b.end());
  return out;
}

Bytes ExpectedEntrySplice(const Bytes& first, uint32_t first1, uint32_t first2,
                          const RealPackage& second, uint32_t second1, uint32_t second2) {
  // One tail size serves both packages, so first must use the same entry form as second.
  const uint32_t tail = second.layout.ue4Version >= 504 ? 4 : 0;
  const auto entrySize = [&](const Bytes& b, uint32_t at) { return 4 + Word(b, at) + tail; };
  const uint32_t cut[2][2] = {{second1, second1 + entrySize(second.uasset, second1)},
                              {second2, second2 + entrySize(second.uasset, second2)}};
  const int64_t delta[2] = {int64_t{entrySize(first, first1)} - (cut[0][1] - cut[0][0]),
                            int64_t{entrySize(first, first2)} - (cut[1][1] - cut[1][0])};
  Bytes b = second.uasset;
  for (const RealPackage::Field& f : second.offsets) {
    uint64_t value = Word(b, f.pos);
    if (f.size == 8) value |= uint64_t{Word(b, f.pos + 4)} << 32;
    int64_t moved = static_cast<int64_t>(value);
    for (int i = 0; i < 2; ++i) {
      // An offset at an entry's end moves, one at its start does not. With cuts 200-230 (+5) and
      // 300-340 (-3), 200 stays, 230 becomes 235 and 340 becomes 342.
      if (value >= cut[i][1]) moved += delta[i];
    }
    SetWord(b, f.pos, static_cast<uint32_t>(moved));
    if (f.size == 8)
      SetWord(b, f.pos + 4, static_cast<uint32_t>(static_cast<uint64_t>(moved) >> 32));
  }
  Bytes out(b.begin(), b.begin() + cut[0][0]);
  out.insert(out.end(), first.begin() + first1, first.begin() + first1 + entrySize(first, first1));
  out.insert(out.end(), b.begin() + cut[0][1], b.begin() + cut[1][0]);
  out.insert(out.end(), first.begin() + first2, first.begin() + first2 + entrySize(first, first2));
  out.insert(out.end(), b.begin() + cut[1][1], b.end());
  return out;
}

}  // namespace vantrel_test
