// How the set target's inputs are laid out: thirteen bytes (those missing read as 0), each
// choosing part of one scene (set_scene.h) and the call made in it:
//   0  the first package (names_from): bits 0-4 its layout (an index into Layouts(), modulo
//      their number), 5-6 its base name, 7 a .umap instead of a .uasset
//   1  the second package (content_from): bits 0-4 its layout, 5-6 its base name, 7 its package
//      file cut to three quarters
//   2  bit 0 the second has a .ubulk, 1 a .uptnl, 2-3 its .uexp as built, missing (a split
//      package) or standing where none belongs (a single file), cut in half, as built; 4 its
//      .ubulk a folder, 5 the first package cut, 6 allow_other_version, 7 the second of the
//      first's layout whatever bits 0-4 say
//   3  bits 0-2 the output (OutputKind), 3-5 the old output set has a .uexp, .ubulk, .uptnl, 6
//      older .bak files beside it, 7 another set (with a temporary of its own) beside it
//   4  bits 0-1 the call (0, 1 vantrel_rename, 2 vantrel_plan, 3 vantrel_check), 2 dry_run,
//      3 backup, 4 no_companions, 5 no result asked for, 6-7 what is checked (the output
//      package, the second, the first, the output)
//   5  bits 0-2 the damage beside the output set (Damage)
//   6  the intent record's steps: bits 0-3 moves over the set's package file, .uexp, .ubulk,
//      .uptnl, 4-6 removals of its .uexp, .ubulk, .uptnl, 7 the first move done already
//   7  bits 0-1 the record whole, cut, changed in one byte, whole; 2-4 the target of a stray
//      temporary (kStrayTargets), 5-6 the companion that is a folder (.uexp, .ubulk, .uptnl,
//      .uexp)
//   8-9 where the record is cut or changed (16 bits, little-endian, modulo its size)
//   10 the byte the change XORs in (its lowest bit always set)
//   11-12 the stray temporary's process number (16 bits, little-endian, plus 2)
#ifndef VANTREL_FUZZ_SET_INPUT_H
#define VANTREL_FUZZ_SET_INPUT_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace vantrel_fuzz {

extern const char* const kBaseNames[4];
// The names a stray temporary is the temporary of: the set's own (its stem and an extension,
// a backup, its record) and two that are no file of the set.
constexpr int kStrayTargetCount = 8;
extern const char* const kStrayTargets[kStrayTargetCount];  // appended to the stem

enum class UexpFault { kAsBuilt, kMissingOrStray, kCut };

enum class OutputKind {
  kNewFile,         // out/<first's base><first's extension>, out/ not there yet
  kOldSet,          // the same over an old set
  kFolder,          // out/, a folder holding an old set named after the first's object
  kOverSecond,      // the second package's own path: its set replaced in place
  kOverFirst,       // the first package's own path
  kOtherExtension,  // out/<base>.uexp: no package file name
  kNewFolder,       // out/new/, a folder not there yet
  kUnderAFile,      // out/<base>.uasset where out is a file
};

enum class Damage {
  kNone,
  kRecord,    // an intent record of an earlier rename, with its temporaries
  kStray,     // a stray temporary of a dead writer
  kLockFile,  // the lock file a dead writer left
  kFolder,    // a companion of the output set that is a folder (with a file in it)
  kRecordAndStray,
  kRecordFolder,   // a folder at the record's name
  kLiveTemporary,  // a temporary of the set that a live writer holds locked
};

enum class RecordFault { kWhole, kCut, kChanged };

enum class Call { kRename, kPlan, kCheck };

struct PackageChoice {
  unsigned layout;  // index into Layouts()
  unsigned base;    // index into kBaseNames
};

struct SetInput {
  PackageChoice first, second;
  bool firstUmap, firstCut, secondCut;
  bool ubulk, uptnl, ubulkFolder;
  UexpFault uexp;
  OutputKind output;
  bool oldUexp, oldUbulk, oldUptnl, oldBackups, neighbour;
  Call call;
  bool dryRun, backup, noCompanions, allowOtherVersion, noResult;
  unsigned checked;  // 0, 3 the output, 1 the second, 2 the first
  Damage damage;
  unsigned moves, removals;  // bit sets, as byte 6 has them
  bool firstMoveDone;
  RecordFault recordFault;
  unsigned faultAt;
  uint8_t change;
  unsigned strayTarget;      // index into kStrayTargets
  unsigned folderCompanion;  // 0 .uexp, 1 .ubulk, 2 .uptnl
  unsigned long strayProcess;
};

SetInput SplitSetInput(const uint8_t* data, size_t size, size_t layoutCount);

// The bytes of an input that splits into exactly this one (layouts given as they are).
std::vector<char> JoinSetInput(const SetInput& input);

}  // namespace vantrel_fuzz

#endif
