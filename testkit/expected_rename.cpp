#include "expected_rename.h"

#include <utility>

#include "package/layout.h"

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
  const uint32_t delta = static_cast<uint32_t>(e1.size() + e2.size()) - l2a - l2b;
  const uint32_t indirect =
      Word(b, vantrel::kIndirectWordSource) + vantrel::kIndirectWordDistance;
  SetWord(b, indirect, Word(b, indirect) + delta);
  for (uint32_t at : vantrel::kHeaderPatchOffsets) SetWord(b, at, Word(b, at) + delta);
  Bytes out(b.begin(), b.begin() + second1);
  out.insert(out.end(), e1.begin(), e1.end());
  out.insert(out.end(), b.begin() + second1 + l2a, b.begin() + second2);
  out.insert(out.end(), e2.begin(), e2.end());
  out.insert(out.end(), b.begin() + second2 + l2b, b.end());
  return out;
}

}  // namespace vantrel_test
