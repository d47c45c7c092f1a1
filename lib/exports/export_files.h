// The files of the seven exports' rename: both packages read whole, the plan made from their
// bytes (package/rename.h), the output written through a temporary that replaces its target
// (io/output_file.h).
#ifndef VANTREL_EXPORTS_EXPORT_FILES_H
#define VANTREL_EXPORTS_EXPORT_FILES_H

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

// Writes to outputPath the package at file2Path under the identity of the package at file1Path
// (package/rename.h says how each kind of second package is renamed, or refused). Both must hold
// two strings with their base name (the search decides whether the rename goes on). Every line
// it would print goes to sink, in order: a file that cannot be read, the search's lines of each
// package as it is read, a refusal, then the output's "Wrote" or why it could not be written.
// It stops without a line only where the first string found starts at byte 4 of a package.
// file1Path and file2Path are cut at their first '.' once their files have been read.
RenameResult RenamePackages(char* file1Path, char* file2Path, char* outputPath, const Sink& sink);

}  // namespace vantrel

#endif
