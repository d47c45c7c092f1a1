#include "package/rename.h"

#include <stdint.h>

#include <new>

#include "base/report.h"
#include "package/damage.h"
#include "package/header.h"
#include "package/fixed_positions.h"
#include "package/little_endian.h"
#include "package/name_search.h"
#include "io/output_file.h"
#include "package/path.h"
#include "io/reader.h"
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

// The one writer: the plan's word changes made in the second package's buffer, then the output
// written through a temporary file straight from that buffer, the replacements' bytes between
// its slices. Reports the outcome: 1 written ("Wrote"), 0 when the output cannot be opened or
// written.
int WriteOutputPlan(const char* outputPath, Package* second, const OutputPlan& plan,
                    const Sink& sink) {
  unsigned char* bytes = reinterpret_cast<unsigned char*>(second->data);
  for (const WordChange& w : plan.words) {
    if (w.add) {
      StoreU32(bytes + w.at, LoadU32(bytes + w.at) + static_cast<uint32_t>(w.value));
    } else if (w.width == 4) {
      StoreU32(bytes + w.at, static_cast<uint32_t>(w.value));
    } else {
      StoreU64(bytes + w.at, w.value);
    }
  }
  OutputFile out;
  if (!BeginOutput(outputPath, &out)) {
    Report(sink, LineKind::kOpenFailed, outputPath);
    return 0;
  }
  bool written = true;
  uint32_t from = 0;
  for (const Replacement& r : plan.replacements) {
    written = written && WriteOutput(&out, second->data + from, r.start - from) &&
              WriteOutput(&out, r.bytes.data(), static_cast<unsigned int>(r.bytes.size()));
    from = r.end;
  }
  written = written && WriteOutput(&out, second->data + from, second->size - from);
  if (!written) {
    AbandonOutput(&out);
    Report(sink, LineKind::kWriteFailed, outputPath);
    return 0;
  }
  if (!CommitOutput(&out)) {
    Report(sink, LineKind::kWriteFailed, outputPath);
    return 0;
  }
  Report(sink, LineKind::kWrote, outputPath);
  return 1;
}

// Renames by identity when the second package's header is recognised; by the fixed positions
// when it is a file of another kind (or ambiguous, with strings that keep their lengths), once
// both packages' entries are checked. A damaged second package is refused with the layout line.
// The first package matters only to the rename by identity, which reads its header and refuses
// it unless recognised; the fixed positions take just its two entries' bytes.
int PatchAndWrite(Package* first, Package* second, const char* file1Path, const char* file2Path,
                  const char* outputPath, const Sink& sink, std::vector<NameChange>* changes) {
  OutputPlan plan;
  std::vector<NameChange> planned;
  PackageHeader header2;
  if (ReadPackageHeader(second->data, second->size, &header2)) {
    if (!PlanByIdentity(*first, *second, header2, file1Path, file2Path, sink, &plan, &planned)) {
      return 0;
    }
  } else {
    if (!EntriesInside(first) || !EntriesInOrder(*first)) {
      Report(sink, LineKind::kBadLayout, file1Path);
      return 0;
    }
    if (!EntriesInside(second) || !OutputSizeFits(*first, *second) ||
        !FixedPositionsMayRename(header2, LengthsKept(*first, *second))) {
      Report(sink, LineKind::kBadLayout, file2Path);
      return 0;
    }
    if (!PlanFixedPositions(*first, *second, file2Path, sink, &plan)) return 0;
  }
  const int written = WriteOutputPlan(outputPath, second, plan, sink);
  if (written == 1) *changes = planned;
  return written;
}

// Reads one package and finds its two entries, cutting path to the base name on the way.
// Returns false, having reported why (or silently for an entry at position 0), when the
// package cannot be read or lacks an entry.
bool LoadPackage(char* path, Package* package, const Sink& sink) {
  if (!ReadFileIntoBuffer(path, &package->data, &package->size)) {
    Report(sink, LineKind::kReadFailed, path);
    return false;
  }
  RemoveExtension(path);
  char* baseName = path;
  TurnPathIntoFilename(&baseName);
  package->baseName = baseName;
  package->pos1 = 0;
  package->pos2 = 0;
  const int found =
      FindNameEntries(baseName, package->data, package->size, &package->pos1, &package->pos2, sink);
  // An entry at position 0 (its text at byte 4) cannot be told from a missing one by the
  // export's result, and counts as missing here too.
  return found >= 2 && package->pos1 != 0 && package->pos2 != 0;
}

// Passes each line on to the caller's sink and keeps the last one in the result.
struct Recorder {
  const Sink* sink;
  RenameResult* result;
};

void Record(void* context, const ReportedLine& line) {
  Recorder* r = static_cast<Recorder*>(context);
  ++r->result->lines;
  r->result->last = line.kind;
  r->result->path = line.path != nullptr ? line.path : "";
  r->sink->line(r->sink->context, line);
}

}  // namespace

uint32_t ReadWord(const char* p) { return LoadU32(reinterpret_cast<const unsigned char*>(p)); }

RenameResult RenamePackages(char* file1Path, char* file2Path, char* outputPath, const Sink& sink) {
  RenameResult result{0, 0, LineKind::kWrote, "", {}};
  Recorder recorder{&sink, &result};
  const Sink recording{Record, &recorder};
  Package first;
  if (!LoadPackage(file1Path, &first, recording)) return result;
  Package second;
  if (!LoadPackage(file2Path, &second, recording)) return result;
  try {
    result.written = PatchAndWrite(&first, &second, file1Path, file2Path, outputPath, recording,
                                   &result.changes);
  } catch (const std::bad_alloc&) {
    // The header's tables did not fit in memory: the package could not be read as a whole.
    result.written = 0;
    result.changes.clear();
    Report(recording, LineKind::kReadFailed, file2Path);
  }
  return result;
}

}  // namespace vantrel
