// What the two ways of renaming share: the packages read whole with the two strings found in
// each, and the output written from the second package with some of its bytes replaced (by
// the fixed positions: its two strings by the first package's, in five slices).
#ifndef VANTREL_PACKAGE_RENAME_PARTS_H
#define VANTREL_PACKAGE_RENAME_PARTS_H

#include <stddef.h>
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

// Which bytes go where: the second package's [cut, cutEnd) give way to the first package's
// [take, take + takeSize), twice.
struct Splice {
  uint32_t cut1, cut1End;
  uint32_t take1, take1Size;
  uint32_t cut2, cut2End;
  uint32_t take2, take2Size;
};

uint32_t ReadWord(const char* p);
void AddToWord(char* p, int32_t delta);

// Bytes that go to the output one after another.
struct Piece {
  const char* bytes;
  uint32_t size;
};

// Writes the pieces to outputPath through a temporary file and reports the outcome: 1 written
// ("Wrote"), 0 when the output cannot be opened or written.
int WritePieces(const char* outputPath, const Piece* pieces, size_t count, const Sink& sink);

// Writes the five slices with WritePieces.
int WriteSplicedOutput(const char* outputPath, const Package& first, const Package& second,
                       const Splice& splice, const Sink& sink);

// The rename of a second package whose header is not recognised: the fixed header positions
// of the cooked 4.14 layout and the word that the one at 61 points at.
int FixedPositionRename(Package* first, Package* second, const char* file2Path,
                        const char* outputPath, const Sink& sink);

// The rename by identity of a second package whose header (header2) is recognised: its own
// path and names become the first package's (identity_rename.h); *changes gets what changed.
int IdentityRename(Package* first, Package* second, const PackageHeader& header2,
                   const char* file1Path, const char* file2Path, const char* outputPath,
                   const Sink& sink, std::vector<NameChange>* changes);

}  // namespace vantrel

#endif
