// Cooked, unversioned 4.27 packages (LegacyFileVersion -7) of any size for the benchmarks,
// written straight from counts: nameCount names, exportCount exports whose data together make
// dataSize bytes of package-like text. The header reads as consistent, so the rename moves its
// offsets by the header; the testkit builder makes smaller packages of every layout, this one
// makes headers of 100,000 names and exports quickly.
#ifndef VANTREL_BENCH_REAL_PACKAGES_H
#define VANTREL_BENCH_REAL_PACKAGES_H

#include <stddef.h>

#include <string>
#include <vector>

namespace vantrel_bench {

// The names are /Game/Characters/<name>, <name>, then filler names (Name_1, Name_2, ...).
std::vector<char> MakeCookedPackage(const std::string& name, size_t nameCount, size_t exportCount,
                                    size_t dataSize);

}  // namespace vantrel_bench

#endif
