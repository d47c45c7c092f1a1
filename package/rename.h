// The library's main job: a copy of the second package under the first package's names.
#ifndef VANTREL_PACKAGE_RENAME_H
#define VANTREL_PACKAGE_RENAME_H

namespace vantrel {

// Writes to outputPath the package at file2Path with its first two name entries holding its
// base name replaced by those of file1Path, and the header offsets shifted by the change in
// size. Returns 1 when the output was written, 0 otherwise; file1Path and file2Path are cut
// at their first '.' once their files have been read.
int RenameUasset(char* file1Path, char* file2Path, char* outputPath);

}  // namespace vantrel

#endif
