// What RenameUasset must do with two packages, worked out apart from the library: the reference
// search finds the two name entries of each package, and the output is put together from its
// five slices (the second package's bytes up to its first entry, the first package's first
// entry, the second's bytes between its entries, the first's second entry, the second's rest).
// When the library's header reader recognises the second package, the rename goes by identity
// and the model says only so (byHeader, with the search's lines in `printed`): the fuzzer
// checks that rename by what its output must hold; the model says only that it must refuse
// where a recognised package is damaged by its identity (a UE5 summary PackageName that equals
// no name entry and names no export). A damaged second package (one of a layout
// the reader knows, whose header no layout reads whole), and an ambiguous one whose strings
// change length, is refused with the layout line. Otherwise the model shifts the fixed header
// words and the word their table holds.
#ifndef VANTREL_FUZZ_RENAME_MODEL_H
#define VANTREL_FUZZ_RENAME_MODEL_H

#include <stdint.h>

#include <string>

#include "rename_input.h"

namespace vantrel_fuzz {

struct ExpectedRename {
  int result;
  std::string printed;  // every line the rename prints
  bool secondRead;      // the second package is read (and its path cut) only after the first
  bool byHeader;        // the second package's header is recognised: result, output and the
                        // last line are the rename by identity's
  bool mustRefuse;      // byHeader, and the rename by identity must write nothing: the second
                        // package, or the first with a recognised header, is a UE5 package
                        // whose summary PackageName equals no name entry and names no export
  int64_t sizeDelta;    // on 1: the output's size less the second package's
  Bytes output;         // on 1: the output's bytes
};

// The packages' bytes and the paths as handed to the rename; outputOpens is false when what
// stands at outputPath cannot be opened for writing.
ExpectedRename ExpectRename(const Bytes& first, const std::string& firstPath, const Bytes& second,
                            const std::string& secondPath, const std::string& outputPath,
                            bool outputOpens);

// A path as the rename leaves it once read: cut at its first '.', wherever that stands.
std::string CutAtFirstDot(const std::string& path);

}  // namespace vantrel_fuzz

#endif
