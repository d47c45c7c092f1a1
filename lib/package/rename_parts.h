// What the two ways of renaming share: the packages read whole with the two strings found in
// each, and the plan of an output that the one writer (rename.cpp) applies.
#ifndef VANTREL_PACKAGE_RENAME_PARTS_H
#define VANTREL_PACKAGE_RENAME_PARTS_H

#include <stdint.h>

#include <vector>

#include "base/report.h"
#include "package/header.h"
#include "package/identity_rename.h"

namespace vantrel {

// A package read whole, with its two name entries: position of the length field and length.
// It owns its buffer.
struct Package {
  const char* baseName = nullptr;  // the file's name, cut at its first '.'
  char* data = nullptr;
  unsigned int size = 0;
  unsigned int pos1 = 0;
  unsigned int pos2 = 0;
  int32_t len1 = 0;
  int32_t len2 = 0;

  Package() = default;
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;
  ~Package() { delete[] data; }
};

uint32_t ReadWord(const char* p);

// One word of the second package changed before it is written: its 32-bit value plus `value`
// (wrapping around), or `value` stored in its 4 or 8 bytes.
struct WordChange {
  uint32_t at;
  uint8_t width;
  bool add;
  uint64_t value;
};

// What an output is made of, worked out by one of the two ways of renaming: the second
// package's words changed in this order, then its bytes written with each replacement's bytes
// in place of its [start, end) (replacements ascending, apart).
struct OutputPlan {
  std::vector<WordChange> words;
  std::vector<Replacement> replacements;
};

// The rename of a second package that is not a package of a known layout (or an ambiguous one
// whose strings keep their lengths, package/damage.h): the first package's two
// entries in place of the second's, and the fixed header positions of the cooked 4.14 layout
// and the word that the one at 61 points at shifted by the change in size. False, with the
// reason reported, when the second package's layout does not allow it.
bool PlanFixedPositions(const Package& first, const Package& second, const char* file2Path,
                        const Sink& sink, OutputPlan* plan);

// The rename by identity of a second package whose header (header2) is recognised: its own
// path and names become the first package's (identity_rename.h); *changes gets what changes.
// False, with the reason reported, when it cannot be done soundly.
bool PlanByIdentity(const Package& first, const Package& second, const PackageHeader& header2,
                    const char* file1Path, const char* file2Path, const Sink& sink,
                    OutputPlan* plan, std::vector<NameChange>* changes);

}  // namespace vantrel

#endif
