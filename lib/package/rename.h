// The library's main job as the seven exports do it: a copy of the second package under the
// first package's identity, planned from both packages' bytes. Reading the files and writing
// the output is the exports' own (exports/export_files.h); the output is made from the plan by
// package/output_plan.h.
#ifndef VANTREL_PACKAGE_RENAME_H
#define VANTREL_PACKAGE_RENAME_H

#include <stdint.h>

#include <vector>

#include "base/report.h"
#include "package/identity_rename.h"
#include "package/output_plan.h"

namespace vantrel {

// A package's bytes (the caller's, read whole) with its two name entries: position of the
// length field and length.
struct Package {
  const char* baseName = nullptr;  // the file's name, cut at its first '.'
  const char* data = nullptr;
  uint32_t size = 0;
  unsigned int pos1 = 0;
  unsigned int pos2 = 0;
  int32_t len1 = 0;
  int32_t len2 = 0;
};

// Cuts path at its first '.', takes the file name that is left as the package's base name and
// finds the two entries that hold it in data[0, size), reporting what the search prints. False
// when fewer than two are found, or silently when the first starts at byte 4 (position 0, which
// the exports' search cannot tell from a missing one). *package keeps data and points into path.
bool FindPackageEntries(char* path, const char* data, uint32_t size, Package* package,
                        const Sink& sink);

// Plans the output for the second package under the first's identity. A second package whose
// header is recognised is renamed by identity (its own path and own names become the first
// package's, identity_rename.h; *changes gets what changes); a file that is not a package of a
// known layout gets its two entries replaced by the first package's and the fixed header words
// shifted, and so does an ambiguous package whose two strings keep their lengths. A damaged
// package, and an ambiguous one whose strings change length, is refused with the layout line
// (package/damage.h). False, with the reason reported under file1Path or file2Path, when it
// cannot be written.
bool PlanRename(const Package& first, const Package& second, const char* file1Path,
                const char* file2Path, const Sink& sink, OutputPlan* plan,
                std::vector<NameChange>* changes);

}  // namespace vantrel

#endif
