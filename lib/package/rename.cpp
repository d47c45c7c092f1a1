#include "package/rename.h"

#include <stdint.h>

#include <vector>

#include "base/report.h"
#include "package/damage.h"
#include "package/header.h"
#include "package/fixed_positions.h"
#include "package/little_endian.h"
#include "package/name_search.h"
#include "package/path.h"
#include "package/rename_parts.h"

namespace vantrel {

namespace {

// Reads the entry's length into *length when the length field and the whole entry (length,
// text, 4 trailing bytes) lie inside the package.
bool EntryInside(const Package& package, unsigned int pos, int32_t* length) {
  if (static_cast<uint64_t>(pos) + 4 > package.size) return false;
  const int32_t value = static_cast<int32_t>(ReadWord(package.data + pos));
  if (value < 0) return false;
  if (static_cast<uint64_t>(pos) + static_cast<uint64_t>(value) + kNameEntryOverhead >
      package.size) {
    return false;
  }
  *length = value;
  return true;
}

bool EntriesInside(Package* package) {
  return EntryInside(*package, package->pos1, &package->len1) &&
         EntryInside(*package, package->pos2, &package->len2);
}

// The first package's two entries must lie in order without overlapping: both are copied whole
// into the output.
bool EntriesInOrder(const Package& package) {
  return static_cast<uint64_t>(package.pos1) + static_cast<uint64_t>(package.len1) +
             kNameEntryOverhead <=
         package.pos2;
}

// Every position in a package is a 32-bit word: an output of 4 GiB or more could be neither
// read back nor renamed again. Both ways of renaming change the size by that of the entries.
bool OutputSizeFits(const Package& first, const Package& second) {
  const int64_t size =
      static_cast<int64_t>(second.size) - second.len1 - second.len2 + first.len1 + first.len2;
  return size <= static_cast<int64_t>(UINT32_MAX);
}

// Each of the second package's two entries is replaced by one of the same length.
bool LengthsKept(const Package& first, const Package& second) {
  return first.len1 == second.len1 && first.len2 == second.len2;
}

}  // namespace

uint32_t ReadWord(const char* p) { return LoadU32(reinterpret_cast<const unsigned char*>(p)); }

bool FindPackageEntries(char* path, const char* data, uint32_t size, Package* package,
                        const Sink& sink) {
  RemoveExtension(path);
  char* baseName = path;
  TurnPathIntoFilename(&baseName);
  package->baseName = baseName;
  package->data = data;
  package->size = size;
  package->pos1 = 0;
  package->pos2 = 0;
  const int found =
      FindNameEntries(baseName, package->data, package->size, &package->pos1, &package->pos2, sink);
  // An entry at position 0 (its text at byte 4) cannot be told from a missing one by the
  // export's result, and counts as missing here too.
  return found >= 2 && package->pos1 != 0 && package->pos2 != 0;
}

// Renames by identity when the second package's header is recognised; by the fixed positions
// when it is a file of another kind (or ambiguous, with strings that keep their lengths), once
// both packages' entries are checked. A damaged second package is refused with the layout line.
// The first package matters only to the rename by identity, which reads its header and refuses
// it unless recognised; the fixed positions take just its two entries' bytes.
bool PlanRename(const Package& first, const Package& second, const char* file1Path,
                const char* file2Path, const Sink& sink, OutputPlan* plan,
                std::vector<NameChange>* changes) {
  PackageHeader header2;
  if (ReadPackageHeader(second.data, second.size, &header2)) {
    return PlanByIdentity(first, second, header2, file1Path, file2Path, sink, plan, changes);
  }
  Package firstEntries = first;
  if (!EntriesInside(&firstEntries) || !EntriesInOrder(firstEntries)) {
    Report(sink, LineKind::kBadLayout, file1Path);
    return false;
  }
  Package secondEntries = second;
  if (!EntriesInside(&secondEntries) || !OutputSizeFits(firstEntries, secondEntries) ||
      !FixedPositionsMayRename(header2, LengthsKept(firstEntries, secondEntries))) {
    Report(sink, LineKind::kBadLayout, file2Path);
    return false;
  }
  return PlanFixedPositions(firstEntries, secondEntries, file2Path, sink, plan);
}

}  // namespace vantrel
