// What a package needs beside its .uasset, from its header and the .uasset's size: whether its
// export data lies in a .uexp, how long that .uexp must be, and whether it ends in the package
// tag; and whether a .uexp found beside the .uasset fits that. Pure functions: the caller reads
// the files (the disk is lib/io's).
//
// A split package's .uasset ends at TotalHeaderSize; its exports' data follows in the .uexp,
// export after export, while each SerialOffset counts as if .uasset and .uexp were one file. The
// .uexp closes with the 4-byte package tag behind the export data (and any bulk payload that
// follows it), except in many LegacyFileVersion -9 (UE 5.6 and later) cooks, which leave the tag
// out. A package whose .uasset holds its export data itself has no use for a .uexp: its bulk data
// lies in the .uasset or in a .ubulk or .uptnl, never in a .uexp.
#ifndef VANTREL_PACKAGE_COMPANION_NEEDS_H
#define VANTREL_PACKAGE_COMPANION_NEEDS_H

#include <stddef.h>
#include <stdint.h>

#include "package/header.h"

namespace vantrel {

// Whether a .uexp of this layout ends in the package tag.
enum class ClosingTag : uint8_t {
  kAlways,        // LegacyFileVersion -6 to -8
  kMayBeMissing,  // LegacyFileVersion -9: with it or without it
};

struct CompanionNeeds {
  // Some export's data lies behind the .uasset's end: the package cannot be loaded without its
  // .uexp.
  bool uexp;
  // The .uasset ends at TotalHeaderSize, so a .uexp beside it is the rest of the package (with
  // no export data, at most its closing tag). False when the .uasset holds export data of its
  // own: a .uexp beside it belongs to no part of it.
  bool uexpMayBeBeside;
  // Where the exports' data ends, counted as if .uasset and .uexp were one file
  // (TotalHeaderSize when the exports hold no data).
  uint64_t exportDataEnd;
  // The least size of a .uexp beside the .uasset: the export data behind the .uasset's end,
  // and 4 bytes more when the tag is always there. 0 when no .uexp may be beside it.
  uint64_t leastUexpSize;
  ClosingTag closingTag;
};

// The needs of the package whose header (recognised by ReadPackageHeader) was read from a
// .uasset of uassetSize bytes.
CompanionNeeds NeedsOf(const PackageHeader& header, uint64_t uassetSize);

enum class UexpProblem : uint8_t {
  kNone,
  kTooShort,      // shorter than leastUexpSize: cut, or another package's
  kNoClosingTag,  // the layout always ends a .uexp in the tag, and its last 4 bytes are not it
  kNotNeeded,     // the .uasset holds its export data itself: the .uexp is another package's
};

// Judges a .uexp beside the package: its size and its last bytes (tail, tailSize of them: the
// last 4, or all when it is shorter).
UexpProblem JudgeUexp(const CompanionNeeds& needs, uint64_t uexpSize, const char* tail,
                      size_t tailSize);

}  // namespace vantrel

#endif
