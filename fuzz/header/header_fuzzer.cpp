// The package header reader on any bytes, which end where an inaccessible page begins: it must
// stay inside them, read the same bytes the same way twice, and report only what holds: every
// position it names lies inside the file, every offset it reports is the value stored there, the
// name entries and offsets in ascending order, and a recognised header at least one layout.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "package/header.h"
#include "../common/fuzz_target.h"
#include "../common/guarded_buffer.h"

namespace {

// Ends the run at the first broken rule, so each later check can rely on those before it.
void Expect(bool holds, const char* what) {
  if (holds) return;
  fprintf(stderr, "ReadPackageHeader: %s\n", what);
  abort();
}

// Assembles the field from its lowest byte up: 10 02 00 00 gives 0x210. The step through unsigned
// char keeps bytes from 0x80 up from spreading their sign, and four bytes are then read as signed,
// so FF FF FF FF gives -1. The caller must already have checked the width and that the field lies
// inside the data.
int64_t Stored(const char* data, const vantrel::OffsetField& f) {
  uint64_t value = 0;
  for (unsigned i = 0; i < f.width; ++i) {
    value |= static_cast<uint64_t>(static_cast<unsigned char>(data[f.at + i])) << (8 * i);
  }
  if (f.width == 4) return static_cast<int32_t>(static_cast<uint32_t>(value));
  return static_cast<int64_t>(value);
}

// Name entries and offset fields are compared by value, but versions and exports only by their
// number.
bool Same(const vantrel::PackageHeader& a, const vantrel::PackageHeader& b) {
  if (a.recognised != b.recognised || a.versions.size() != b.versions.size() ||
      a.nameEntries != b.nameEntries || a.offsets.size() != b.offsets.size() ||
      a.exports.size() != b.exports.size() || a.problem.at != b.problem.at ||
      strcmp(a.problem.what, b.problem.what) != 0) {
    return false;
  }
  for (size_t i = 0; i < a.offsets.size(); ++i) {
    if (a.offsets[i].at != b.offsets[i].at || a.offsets[i].value != b.offsets[i].value)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader takes a 32-bit length; a larger size would be cut by the cast below.
  if (size > UINT32_MAX) return 0;
  static vantrel_fuzz::GuardedBuffer buffer;
  const char* bytes = vantrel_fuzz::PlaceBeforeGuard(&buffer, data, size);
  const uint32_t n = static_cast<uint32_t>(size);
  vantrel::PackageHeader h;
  const bool recognised = vantrel::ReadPackageHeader(bytes, n, &h);
  Expect(recognised == h.recognised, "result differs from the header's recognised");
  vantrel::PackageHeader again;
  vantrel::ReadPackageHeader(bytes, n, &again);
  Expect(Same(h, again), "two readings of the same bytes differ");

  if (!recognised) {
    Expect(h.problem.what != nullptr && h.problem.what[0] != 0, "no problem named");
    // The position may equal n, just behind the last byte, but not lie beyond it.
    Expect(h.problem.at <= n, "problem past the end of the file");
  }
  if (recognised) Expect(!h.versions.empty(), "recognised without a layout");
  // The checks below depend on a layout, not on recognition: an unrecognised header that still
  // lists one goes through them too.
  if (h.versions.empty()) return 0;
  for (const vantrel::VersionRange& r : h.versions) {
    Expect(r.ue4Min <= r.ue4Max && r.ue5Min <= r.ue5Max, "layout range upside down");
  }
  // The sign is tested first because the cast would turn -1 into 4294967295; the name entry check
  // below casts the same value again.
  Expect(h.totalHeaderSize >= 0 && static_cast<uint32_t>(h.totalHeaderSize) <= n,
         "TotalHeaderSize past the end of the file");
  // Added in 64 bits, since in 32 a position of 0xFFFFFFFE plus 4 would wrap to 2 and pass.
  Expect(static_cast<uint64_t>(h.packageFlagsAt) + 4 <= n, "PackageFlags past the end");
  Expect(h.nameEntries.size() == h.nameCount, "name entries and NameCount differ");
  for (size_t i = 0; i < h.nameEntries.size(); ++i) {
    // The four bytes of an entry's length field must fit inside the header, not merely inside the
    // file.
    Expect(static_cast<uint64_t>(h.nameEntries[i]) + 4 <= static_cast<uint32_t>(h.totalHeaderSize),
           "name entry outside the header");
    Expect(i == 0 || h.nameEntries[i - 1] < h.nameEntries[i], "name entries out of order");
    // Looking up an entry's position must lead back to its index, which the strictly rising
    // positions make unique.
    Expect(vantrel::NameEntryAt(h, h.nameEntries[i]) == static_cast<int64_t>(i),
           "NameEntryAt misses an entry");
  }
  Expect(h.exports.size() == h.exportCount, "exports and ExportCount differ");
  for (const vantrel::ExportRecord& e : h.exports) {
    Expect(static_cast<uint64_t>(e.at) + h.exportRecordSize <= n, "export record past the end");
    // Only the signs are checked; nothing here asks that the export data lie within these bytes.
    Expect(e.serialOffset >= 0 && e.serialSize >= 0, "negative export data");
  }
  uint64_t previousEnd = 0;
  for (const vantrel::OffsetField& f : h.offsets) {
    Expect(f.width == 4 || f.width == 8, "offset field of another width");
    Expect(static_cast<uint64_t>(f.at) + f.width <= n, "offset field past the end");
    // Fields may touch but not overlap: after one at 40 of width 8, the next may start at 48, not
    // at 47.
    Expect(f.at >= previousEnd, "offset fields out of order or overlapping");
    // Must follow the width and bounds checks, because Stored reads f.width bytes at f.at
    // unchecked.
    Expect(Stored(bytes, f) == f.value, "offset value is not what the file holds");
    previousEnd = static_cast<uint64_t>(f.at) + f.width;
  }
  return 0;
}
