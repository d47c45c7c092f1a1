/*
 * Builds the bytes a rename should give by plain splicing: two name entries of the second package
 * are swapped for two of the first, and the words that depend on their size are moved along. The
 * words are patched before the cut, while the second package's own positions still hold.
 */
#include "expected_rename.h"

namespace vantrel_test {

namespace {

// The whole entry (length, text, 4 more bytes) at the package's entry i.
Bytes Entry(const Package& p, size_t i) {
  const uint32_t at = p.entries[i];
  return Bytes(p.bytes.begin() + at, p.bytes.begin() + at + Word(p.bytes, at) + 8);
}

}  // namespace

Bytes ExpectedRename(const Package& first, size_t fa, size_t fb, Package second, size_t sa,
                     size_t sb) {
  const Bytes e1 = Entry(first, fa), e2 = Entry(first, fb);
  Bytes& b = second.bytes;
  const uint32_t l2a = Word(b, second.entries[sa]) + 8, l2b = Word(b, second.entries[sb]) + 8;
  // Unsigned, so shorter names wrap and the additions below wrap back: entries of 30 and 20 bytes
  // replacing 24 and 16 give 10.
  const uint32_t delta = static_cast<uint32_t>(e1.size() + e2.size()) - l2a - l2b;
  const uint32_t indirect = Word(b, 61) + 32;
  SetWord(b, indirect, Word(b, indirect) + delta);
  for (uint32_t at : kHeaderWordPositions) SetWord(b, at, Word(b, at) + delta);
  Bytes out(b.begin(), b.begin() + second.entries[sa]);
  out.insert(out.end(), e1.begin(), e1.end());
  out.insert(out.end(), b.begin() + second.entries[sa] + l2a, b.begin() + second.entries[sb]);
  out.insert(out.end(), e2.begin(), e2.end());
  out.insert(out.end(), b.begin() + second.entries[sb] + l2b, b.end());
  return out;
}

}  // namespace vantrel_test
