// Builds small package files shaped the way the rename expects them: a package summary with
// offset words at the seven patched positions, a name table of entries (length, text with its
// zero, 4 more bytes), a table that the word at 61 points to, whose word at +32 is an offset,
// and a body. Used by the tests, the fuzz seeds and the benchmarks (the bundled samples come from
// real_package.h).
#ifndef VANTREL_TESTKIT_PACKAGE_BUILDER_H
#define VANTREL_TESTKIT_PACKAGE_BUILDER_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace vantrel_test {

using Bytes = std::vector<char>;

// Size of the package summary the builder writes; the name table follows it.
constexpr uint32_t kSummarySize = 192;

struct Package {
  Bytes bytes;
  std::vector<uint32_t> entries;  // position of each name entry's length field
  uint32_t table;                 // the position the header word at 61 holds
};

// A package with these name-table texts, in order, and a body of bodySize bytes (digits and
// zero bytes, never a letter).
Package BuildPackage(const std::vector<std::string>& names, size_t bodySize = 256);

uint32_t Word(const Bytes& bytes, uint32_t pos);
void SetWord(Bytes& bytes, uint32_t pos, uint32_t value);

}  // namespace vantrel_test

#endif
