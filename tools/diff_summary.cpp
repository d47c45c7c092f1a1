#include "diff_summary.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "package/fixed_positions.h"

namespace vantrel_cli {

namespace {

// Bytes that must agree for the two files to count as aligned again after a change.
constexpr size_t kResync = 8;
// How far either side may run ahead while looking for that agreement.
constexpr size_t kWindow = 512;
// The package summary ends with the last offset word the rename shifts.
constexpr size_t kSummaryEnd = vantrel::kHeaderWordsEnd;

bool AlignedAt(const std::vector<char>& a, size_t i, const std::vector<char>& b, size_t j) {
  const size_t left = std::min(a.size() - i, b.size() - j);
  if (left < kResync) return a.size() - i == b.size() - j && memcmp(&a[i], &b[j], left) == 0;
  return memcmp(&a[i], &b[j], kResync) == 0;
}

struct Place {
  size_t before, beforeLength, after, afterLength;
};

// From a mismatch at (i, j), the nearest pair of offsets (nearest by their sum) at which the
// files agree again; false when there is none within the window.
bool Realign(const std::vector<char>& before, size_t i, const std::vector<char>& after, size_t j,
             size_t* skipBefore, size_t* skipAfter) {
  for (size_t sum = 1; sum <= 2 * kWindow; ++sum) {
    for (size_t a = 0; a <= sum; ++a) {
      const size_t b = sum - a;
      if (a > kWindow || b > kWindow) continue;
      if (i + a > before.size() || j + b > after.size()) continue;
      if (AlignedAt(before, i + a, after, j + b)) {
        *skipBefore = a;
        *skipAfter = b;
        return true;
      }
    }
  }
  return false;
}

std::vector<Place> FindPlaces(const std::vector<char>& before, const std::vector<char>& after) {
  std::vector<Place> places;
  size_t i = 0, j = 0;
  while (i < before.size() || j < after.size()) {
    if (i < before.size() && j < after.size() && before[i] == after[j]) {
      ++i;
      ++j;
      continue;
    }
    size_t a = 0, b = 0;
    if (!Realign(before, i, after, j, &a, &b)) {
      a = before.size() - i;
      b = after.size() - j;
    }
    places.push_back({i, a, j, b});
    i += a;
    j += b;
  }
  return places;
}

}  // namespace

std::string SummaryText(const std::string& beforeName, const std::vector<char>& before,
                        const std::string& afterName, const std::vector<char>& after,
                        int maxPlaces) {
  std::string out;
  char line[512];
  const long long change =
      static_cast<long long>(after.size()) - static_cast<long long>(before.size());
  out += beforeName + ": " + std::to_string(before.size()) + " bytes\n";
  snprintf(line, sizeof line, " bytes (%+lld)\n", change);
  out += afterName + ": " + std::to_string(after.size()) + line;
  const std::vector<Place> places = FindPlaces(before, after);
  if (places.empty()) return out + "The two are identical.\n";
  out += afterName + " differs from " + beforeName + " in " + std::to_string(places.size()) +
         (places.size() == 1 ? " place:\n" : " places:\n");
  int shown = 0;
  for (const Place& p : places) {
    if (shown++ == maxPlaces) {
      out += "  ... and " + std::to_string(places.size() - maxPlaces) + " more\n";
      break;
    }
    const char* where = p.after < kSummaryEnd ? " (package summary)" : "";
    if (p.afterLength == p.beforeLength && p.after == p.before) {
      snprintf(line, sizeof line, "  at 0x%06zx%s: %zu byte%s changed\n", p.after, where,
               p.afterLength, p.afterLength == 1 ? "" : "s");
    } else {
      snprintf(line, sizeof line, "  at 0x%06zx%s: %zu byte%s in place of %zu at 0x%06zx\n",
               p.after, where, p.afterLength, p.afterLength == 1 ? "" : "s", p.beforeLength,
               p.before);
    }
    out += line;
  }
  return out;
}

}  // namespace vantrel_cli
