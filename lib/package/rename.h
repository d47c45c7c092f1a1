// The library's main job: a copy of the second package under the first package's names.
#ifndef VANTREL_PACKAGE_RENAME_H
#define VANTREL_PACKAGE_RENAME_H

namespace vantrel {

// Writes to outputPath the package at file2Path under the identity of the package at file1Path.
// Both must hold two strings with their base name (the search decides whether the rename goes
// on). A second package whose header is recognised is renamed by identity (its own path and own
// names become the first package's, identity_rename.h); any other gets its first two strings
// replaced by the first package's and the fixed header words shifted. Returns 1 when the
// output was written, 0 otherwise; file1Path and file2Path are cut at their first '.' once
// their files have been read.
int RenameUasset(char* file1Path, char* file2Path, char* outputPath);

}  // namespace vantrel

#endif
