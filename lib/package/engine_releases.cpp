/*
 * Names the engine releases that a range of object versions covers, by scanning a table once and
 * joining the first and last matching names.
 */
#include "package/engine_releases.h"

namespace vantrel {

namespace {

struct Release {
  const char* name;
  int32_t first, last;  // object versions (UE4, or UE5 from 1000)
};

// Rows must stay in ascending version order, because the scan takes the first and last match as
// the ends of the text.
const Release kReleases[] = {
    {"4.11", 498, 498},  {"4.12", 504, 504},  {"4.13", 505, 507},  {"4.14", 508, 509},
    {"4.15", 510, 510},  {"4.16", 513, 513},  {"4.17", 513, 513},  {"4.18", 514, 514},
    {"4.19", 516, 516},  {"4.20", 516, 516},  {"4.21", 517, 517},  {"4.22", 517, 517},
    {"4.23", 517, 517},  {"4.24", 518, 518},  {"4.25", 518, 518},  {"4.26", 519, 519},
    {"4.27", 522, 522},  {"5.0", 1004, 1004}, {"5.1", 1008, 1008}, {"5.2", 1009, 1009},
    {"5.3", 1009, 1009}, {"5.4", 1012, 1012}, {"5.5", 1013, 1013}, {"5.6", 1017, 1017},
    {"5.7", 1018, 1018},
};

}  // namespace

std::string ReleasesOf(int32_t ue4Min, int32_t ue4Max, int32_t ue5Min, int32_t ue5Max) {
  const bool ue5 = ue5Max > 0;
  const int32_t low = ue5 ? ue5Min : ue4Min, high = ue5 ? ue5Max : ue4Max;
  const char* first = nullptr;
  const char* last = nullptr;
  for (const Release& release : kReleases) {
    if ((release.first >= 1000) != ue5) continue;
    // Overlap is enough: 506 to 506 still gives "4.13", whose span is 505 to 507, and 517 to 518
    // gives "4.21-4.25".
    if (release.last < low || release.first > high) continue;
    if (first == nullptr) first = release.name;
    last = release.name;
  }
  if (first == nullptr) return std::string();
  return first == last ? std::string(first) : std::string(first) + "-" + last;
}

}  // namespace vantrel
