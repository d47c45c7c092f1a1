// The rename of a recognised second package. What the output is made of:
// - A replaced string that is a name entry gives way together with its hashes (when the name
//   map has them) to the first package's string and its hashes: the whole entry is copied,
//   which keeps the hashes right for the text.
// - A replaced string that is the UE5 summary's PackageName gives way to the first package's
//   string (length and text) alone; the 4 bytes behind it are the second package's
//   PackageFlags and stay.
// - The first package's string is taken as it stands: when hashes are to be taken with it,
//   they must be hashes, so a first package whose header is recognised must hold that string
//   as a name entry of a name map with hashes (not as its PackageName, whose 4 bytes behind
//   are flags). A first package that is not recognised gives its 4 bytes as they are, as the
//   fixed-position rename always did.
// - Every absolute offset of the second header that points behind a replaced string moves by
//   the change in size in front of what it points at; 0 and -1 (no such table) stay.
// A replaced string anywhere else (inside export data, say), an offset that points into a
// replaced string, or one that would leave the signed range of its field: no sound output
// can be made, and nothing is written.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "../base/messages.h"
#include "header.h"
#include "little_endian.h"
#include "rename_parts.h"

namespace vantrel {

namespace {

// One replaced string of the second package: [start, end) in the input, and the change in
// size that the string taken over brings.
struct Cut {
  uint64_t start;
  uint64_t end;
  int64_t delta;
};

// How many bytes behind a replaced string's text go with it: 4 hashes for a name entry of a
// name map with hashes, none for a name entry without them or for the UE5 PackageName. False
// when the string is neither.
bool ReplacedTail(const PackageHeader& header, uint32_t pos, uint32_t* tail) {
  if (header.packageNameAt != 0 && pos == header.packageNameAt) {
    *tail = 0;
    return true;
  }
  if (NameEntryAt(header, pos) >= 0) {
    *tail = header.nameHashes ? 4 : 0;
    return true;
  }
  return false;
}

// The first package's string at pos brings hashes that belong to it.
bool TakesHashes(const PackageHeader& header1, uint32_t pos) {
  if (!header1.recognised) return true;
  return header1.nameHashes && NameEntryAt(header1, pos) >= 0;
}

// The value an offset field takes in the output; false when it points into a replaced string
// or the moved value leaves the field's signed range.
bool ShiftedValue(const OffsetField& field, const Cut (&cuts)[2], int64_t* shifted) {
  const int64_t value = field.value;
  *shifted = value;
  if (value == 0 || value == -1) return true;
  int64_t shift = 0;
  for (const Cut& cut : cuts) {
    if (value < 0) break;
    const uint64_t v = static_cast<uint64_t>(value);
    if (v >= cut.end) {
      shift += cut.delta;
    } else if (v > cut.start) {
      return false;
    }
  }
  const int64_t limit = field.width == 4 ? INT32_MAX : INT64_MAX;
  if (shift > 0 && value > limit - shift) return false;
  *shifted = value + shift;
  return *shifted >= 0 || value < 0;
}

}  // namespace

int HeaderRename(Package* first, Package* second, const PackageHeader& header2,
                 const char* file1Path, const char* file2Path, const char* outputPath) {
  uint32_t tail1, tail2;
  if (!ReplacedTail(header2, second->pos1, &tail1) ||
      !ReplacedTail(header2, second->pos2, &tail2) ||
      static_cast<uint64_t>(second->pos1) + 4 + static_cast<uint64_t>(second->len1) + tail1 >
          second->pos2) {
    printf(VANTREL_MSG_BAD_LAYOUT, file2Path);
    return 0;
  }
  if (tail1 == 4 || tail2 == 4) {
    PackageHeader header1;
    ReadPackageHeader(first->data, first->size, &header1);
    if ((tail1 == 4 && !TakesHashes(header1, first->pos1)) ||
        (tail2 == 4 && !TakesHashes(header1, first->pos2))) {
      printf(VANTREL_MSG_BAD_LAYOUT, file1Path);
      return 0;
    }
  }
  const Splice splice{second->pos1, second->pos1 + 4 + static_cast<uint32_t>(second->len1) + tail1,
                      first->pos1,  4 + static_cast<uint32_t>(first->len1) + tail1,
                      second->pos2, second->pos2 + 4 + static_cast<uint32_t>(second->len2) + tail2,
                      first->pos2,  4 + static_cast<uint32_t>(first->len2) + tail2};
  const Cut cuts[2] = {
      {splice.cut1, splice.cut1End, static_cast<int64_t>(first->len1) - second->len1},
      {splice.cut2, splice.cut2End, static_cast<int64_t>(first->len2) - second->len2}};

  // Every new value is worked out before any is stored: a refusal leaves the buffer as read.
  std::vector<int64_t> values(header2.offsets.size());
  for (size_t i = 0; i < header2.offsets.size(); ++i) {
    if (!ShiftedValue(header2.offsets[i], cuts, &values[i])) {
      printf(VANTREL_MSG_BAD_LAYOUT, file2Path);
      return 0;
    }
  }
  unsigned char* bytes = reinterpret_cast<unsigned char*>(second->data);
  for (size_t i = 0; i < header2.offsets.size(); ++i) {
    const OffsetField& field = header2.offsets[i];
    if (values[i] == field.value) continue;
    if (field.width == 4) {
      StoreU32(bytes + field.at, static_cast<uint32_t>(values[i]));
    } else {
      StoreU64(bytes + field.at, static_cast<uint64_t>(values[i]));
    }
  }
  return WriteSplicedOutput(outputPath, *first, *second, splice);
}

}  // namespace vantrel
