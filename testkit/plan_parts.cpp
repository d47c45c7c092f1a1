/*
 * Makes repeatable filler data for exports and compares names without regard to case, for package
 * plans to share.
 */
#include "plan_parts.h"

#include <ctype.h>

#include <algorithm>

namespace vantrel_test {

Bytes SeededExportData(uint32_t seed, int exportIndex) {
  uint32_t x = seed * 2654435761u + static_cast<uint32_t>(exportIndex) * 40503u + 1u;
  // The remainder is 0 to 56, so sizes run from 40 to 96 bytes; seed 0 and export 1 give 63.
  const size_t size = 40 + (seed * 37u + static_cast<uint32_t>(exportIndex) * 23u) % 57u;
  Bytes data;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    const uint32_t r = (x >> 16) % 40u;
    data.push_back(r < 10   ? static_cast<char>('0' + r)
                   : r < 14 ? '\0'
                            : static_cast<char>(0x80 + (x >> 8) % 0x80));
  }
  return data;
}

int CompareIgnoringCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int ca = toupper(static_cast<unsigned char>(a[i]));
    const int cb = toupper(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // With an equal prefix the shorter string comes first: "Ab" against "abc" gives -1.
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace vantrel_test
