// How the rename target's inputs are laid out: a flags byte (bits 0-1 the first package's base
// name, bits 2-3 the second's, bits 4-5 what stands at the output path beforehand), the first
// package's size (32 bits, little-endian, taken modulo one more than the bytes that follow),
// the first package, then the second up to the end.
#ifndef VANTREL_FUZZ_RENAME_INPUT_H
#define VANTREL_FUZZ_RENAME_INPUT_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace vantrel_fuzz {

using Bytes = std::vector<char>;

// The base names a package file can have, chosen by two bits each: each package is written to
// a folder of its own as <name>.uasset, so both may have the same name.
extern const char* const kPackageNames[4];

enum class OutputBefore {
  kNothing,      // no file at the output path
  kEarlierFile,  // an earlier output, which a failed rename must leave as it was
  kFolder,       // a folder, which cannot be opened for writing
  kSecondInput,  // the output path is the second package's own path
};

struct RenameInput {
  unsigned int firstName;  // index into kPackageNames
  unsigned int secondName;
  OutputBefore output;
  Bytes first;
  Bytes second;
};

// False when the input is too short to hold the flags and the size.
bool SplitRenameInput(const uint8_t* data, size_t size, RenameInput* input);

// The input that splits into these parts, for the seed corpus.
Bytes JoinRenameInput(const RenameInput& input);

}  // namespace vantrel_fuzz

#endif
