#include "rename.h"

#include <stdint.h>
#include <stdio.h>

#include "../base/messages.h"
#include "layout.h"
#include "name_search.h"
#include "output_file.h"
#include "path.h"
#include "reader.h"

namespace vantrel {

namespace {

// A package read whole, with its two name entries: position of the length field and length.
struct Package {
  char* data;
  unsigned int size;
  unsigned int pos1;
  unsigned int pos2;
  int32_t len1;
  int32_t len2;
};

uint32_t ReadWord(const char* p) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

void AddToWord(char* p, int32_t delta) {
  const uint32_t value = ReadWord(p) + static_cast<uint32_t>(delta);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(value >> (8 * i));
}

// Reads the entry's length into *length when the length field and the whole entry (length,
// text, 4 trailing bytes) lie inside the package.
bool EntryInside(const Package& package, unsigned int pos, int32_t* length) {
  if (static_cast<uint64_t>(pos) + 4 > package.size) return false;
  const int32_t value = static_cast<int32_t>(ReadWord(package.data + pos));
  if (value < 0) return false;
  if (static_cast<uint64_t>(pos) + static_cast<uint64_t>(value) + kNameEntryOverhead > package.size) return false;
  *length = value;
  return true;
}

bool EntriesInside(Package* package) {
  return EntryInside(*package, package->pos1, &package->len1) &&
         EntryInside(*package, package->pos2, &package->len2);
}

// The second package is patched and cut around its entries: they must lie in order without
// overlapping, the header words and the word the header points at must lie inside it.
bool SecondPackageLayoutSound(const Package& second) {
  if (static_cast<uint64_t>(second.pos1) + static_cast<uint64_t>(second.len1) + kNameEntryOverhead >
      second.pos2)
    return false;
  if (second.size < kHeaderWordsEnd) return false;
  const uint64_t indirect =
      static_cast<uint64_t>(ReadWord(second.data + kIndirectWordSource)) + kIndirectWordDistance;
  return indirect + 4 <= second.size;
}

unsigned int EntrySize(int32_t length) {
  return static_cast<unsigned int>(length) + kNameEntryOverhead;
}

bool WriteSlices(OutputFile* out, const Package& first, const Package& second) {
  const unsigned int after1 = second.pos1 + EntrySize(second.len1);
  const unsigned int after2 = second.pos2 + EntrySize(second.len2);
  return WriteOutput(out, second.data, second.pos1) &&
         WriteOutput(out, first.data + first.pos1, EntrySize(first.len1)) &&
         WriteOutput(out, second.data + after1, second.pos2 - after1) &&
         WriteOutput(out, first.data + first.pos2, EntrySize(first.len2)) &&
         WriteOutput(out, second.data + after2, second.size - after2);
}

// Checks both packages, patches the second in place and writes the output.
int PatchAndWrite(Package* first, Package* second, const char* file1Path, const char* file2Path,
                  const char* outputPath) {
  if (!EntriesInside(first)) {
    printf(VANTREL_MSG_BAD_LAYOUT, file1Path);
    return 0;
  }
  if (!EntriesInside(second) || !SecondPackageLayoutSound(*second)) {
    printf(VANTREL_MSG_BAD_LAYOUT, file2Path);
    return 0;
  }
  const int32_t sizeDelta = static_cast<int32_t>(
      static_cast<uint32_t>(first->len1) - static_cast<uint32_t>(second->len1) +
      static_cast<uint32_t>(first->len2) - static_cast<uint32_t>(second->len2));

  // The indirect word's position is taken before the header words change.
  const uint32_t indirect = ReadWord(second->data + kIndirectWordSource) + kIndirectWordDistance;
  AddToWord(second->data + indirect, sizeDelta);
  for (unsigned int offset : kHeaderPatchOffsets) AddToWord(second->data + offset, sizeDelta);

  OutputFile out;
  if (!BeginOutput(outputPath, &out)) {
    printf(VANTREL_MSG_OPEN_FAILED, outputPath);
    return 0;
  }
  if (!WriteSlices(&out, *first, *second)) {
    AbandonOutput(&out);
    printf(VANTREL_MSG_WRITE_FAILED, outputPath);
    return 0;
  }
  if (!CommitOutput(&out)) {
    printf(VANTREL_MSG_WRITE_FAILED, outputPath);
    return 0;
  }
  printf(VANTREL_MSG_WROTE, outputPath);
  return 1;
}

// Reads one package and finds its two entries, cutting path to the base name on the way.
// Returns false, having printed why (or silently for an entry at position 0), when the
// package cannot be read or lacks an entry; then nothing is held.
bool LoadPackage(char* path, Package* package) {
  if (!ReadFileIntoBuffer(path, &package->data, &package->size)) {
    printf(VANTREL_MSG_READ_FAILED, path);
    return false;
  }
  RemoveExtension(path);
  char* baseName = path;
  TurnPathIntoFilename(&baseName);
  package->pos1 = 0;
  package->pos2 = 0;
  const int found =
      FindNameEntries(baseName, package->data, package->size, &package->pos1, &package->pos2);
  // An entry at position 0 (its text at byte 4) cannot be told from a missing one by the
  // export's result, and counts as missing here too.
  if (found < 2 || package->pos1 == 0 || package->pos2 == 0) {
    delete[] package->data;
    return false;
  }
  return true;
}

}  // namespace

int RenameUasset(char* file1Path, char* file2Path, char* outputPath) {
  Package first;
  if (!LoadPackage(file1Path, &first)) return 0;
  Package second;
  if (!LoadPackage(file2Path, &second)) {
    delete[] first.data;
    return 0;
  }
  const int result = PatchAndWrite(&first, &second, file1Path, file2Path, outputPath);
  delete[] first.data;
  delete[] second.data;
  return result;
}

}  // namespace vantrel
