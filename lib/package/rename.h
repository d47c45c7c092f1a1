// The library's main job: a copy of the second package under the first package's identity.
#ifndef VANTREL_PACKAGE_RENAME_H
#define VANTREL_PACKAGE_RENAME_H

#include <string>
#include <vector>

#include "base/report.h"
#include "package/identity_rename.h"

namespace vantrel {

// How a rename ended.
struct RenameResult {
  int written;       // 1: the output is in place; 0: nothing was written
  int lines;         // how many lines it reported (0: it stopped silently, see below)
  LineKind last;     // the kind of its last line: "Wrote", or why it stopped
  std::string path;  // that line's path
  std::vector<NameChange> changes;  // what the rename by identity changed, in file order
};

// Writes to outputPath the package at file2Path under the identity of the package at file1Path.
// Both must hold two strings with their base name (the search decides whether the rename goes
// on). A second package whose header is recognised is renamed by identity (its own path and own
// names become the first package's, identity_rename.h); a file that is not a package of a known
// layout gets its first two strings replaced by the first package's and the fixed header words
// shifted, and so does an ambiguous package whose two strings keep their lengths. A damaged
// package, and an ambiguous one whose strings change length, is refused with the layout line
// (package/damage.h). Every line it would print
// goes to sink, in order. It stops without a line only where the first string found starts at
// byte 4 of a package. file1Path and file2Path are cut at their first '.' once their files
// have been read.
RenameResult RenamePackages(char* file1Path, char* file2Path, char* outputPath, const Sink& sink);

}  // namespace vantrel

#endif
