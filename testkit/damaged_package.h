// Damaged and ambiguous headers made from packages of the real-layout builder, for tests of a
// header reader: a rename must refuse each damaged one (or at least never write a wrong file).
#ifndef VANTREL_TESTKIT_DAMAGED_PACKAGE_H
#define VANTREL_TESTKIT_DAMAGED_PACKAGE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "real_package.h"

namespace vantrel_test {

struct Mutation {
  std::string what;  // "cut to 100 bytes", "ExportOffset + 1", "NameCount = 2147483647", ...
  Bytes uasset;      // the damaged .uasset
  Bytes uexp;        // the .uexp beside it (empty: none is written)
  // The header breaks a rule every consistent header keeps (a table or the export data out of
  // place, a read past the end, a summary that no longer ends at the name map, a count that must
  // be 0): a reader that checks the header refuses it. False for changes a consistent header can
  // hold (BulkDataStartOffset a byte later, a count whose table is not read, ...).
  bool breaksHeader;
};

// The .uasset cut to each length from 0 to TotalHeaderSize - 1, in steps of `step`.
std::vector<Mutation> HeaderTruncations(const RealPackage& package, uint32_t step = 1);

// Each absolute offset in turn pointing into the summary (8), one byte late, one byte early, and
// past the end of the package (both files).
std::vector<Mutation> CorruptedOffsets(const RealPackage& package);

// Each of the summary's counts in turn one greater, -2, and 0x7FFFFFFF.
std::vector<Mutation> CorruptedCounts(const RealPackage& package);

// Split packages: the .uexp missing, and the .uexp cut inside the last export's data.
std::vector<Mutation> DamagedCompanions(const RealPackage& package);

// All of the above (truncations every `step` bytes).
std::vector<Mutation> HeaderMutations(const RealPackage& package, uint32_t truncationStep = 1);

// A cooked LegacyFileVersion -7 package whose bytes read consistently both as a 4.14 (508)
// and as a 4.15 (510) layout. 4.15 adds SearchableNamesOffset at 85, so every later summary
// field sits 4 bytes further on; the two readings come together again at 135 because the 4.14
// reading's engine branch is an FString of four zero bytes where the 4.15 reading has the
// branch's length 0 (its changelist, 4, being the 4.14 reading's branch length). Between them:
//   85   4.14: ThumbnailTableOffset -> an empty table | 4.15: SearchableNamesOffset -> n = 0
//   89   4.14: Guid (first 4 bytes)                   | 4.15: ThumbnailTableOffset
//   105  4.14: one generation (1 export, N names)     | 4.15: Guid (last 4 bytes) = 1
//   109                                               | 4.15: one generation (N exports, 0 names)
// With offsetsDisagree, the 4.15 reading's ThumbnailTableOffset points at an empty thumbnail
// table that the 4.14 reading sees as 4 bytes of zero padding in front of the asset registry:
// the two readings then move different words (89 only under 4.15). Without it, the word at 89
// is 0 and both readings move the same words: ambiguous fields, one rename result.
// Neither reading is what a real cook writes (thumbnails in a cooked file, a changelist of 4, a
// branch of zero bytes), but every rule of a consistent header holds under both.
struct AmbiguousPackage {
  RealPackage package;                    // the bytes; `offsets` as the 4.15 reading has them
  std::vector<RealPackage::Field> as414;  // the offsets the 4.14 reading moves, in file order
  std::vector<RealPackage::Field> as415;  // the same for the 4.15 reading
};
AmbiguousPackage BuildAmbiguousPackage(const std::string& folder, const std::string& base,
                                       bool offsetsDisagree);

}  // namespace vantrel_test

#endif
