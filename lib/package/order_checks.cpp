#include "package/order_checks.h"

#include <algorithm>

namespace vantrel {

namespace {

bool AllZero(const unsigned char* data, uint64_t from, uint64_t to) {
  for (uint64_t i = from; i < to; ++i) {
    if (data[i] != 0) return false;
  }
  return true;
}

}  // namespace

bool CheckTableOrder(const unsigned char* data, std::vector<TableSpan>* tables, uint64_t nameMapEnd,
                     uint64_t headerEnd, bool cooked, HeaderProblem* problem) {
  // Tables that start together: the empty ones, then those not read, then the rest. An empty
  // table takes no bytes, so a table not read that starts where it does still fills the gap
  // behind both (an editor 4.14 file without soft package references: its empty table starts
  // where the thumbnail data does, which runs up to the thumbnail table).
  const auto empty = [](const TableSpan& t) { return t.read && t.end == t.start; };
  std::sort(tables->begin(), tables->end(), [&](const TableSpan& a, const TableSpan& b) {
    if (a.start != b.start) return a.start < b.start;
    if (empty(a) != empty(b)) return empty(a);
    if (a.read != b.read) return !a.read;
    return a.end < b.end;
  });
  uint64_t cursor = nameMapEnd;
  bool gapFilled = false;  // the last table is one whose contents are not read
  for (const TableSpan& t : *tables) {
    if (t.start < cursor) {
      *problem = HeaderProblem{
          t.read ? "table overlaps the one before it" : "unread table starts inside another table",
          t.start};
      return false;
    }
    if (t.start > cursor && !gapFilled && !(cooked && AllZero(data, cursor, t.start))) {
      *problem = HeaderProblem{"gap in front of a table", cursor};
      return false;
    }
    if (t.read) {
      cursor = t.end;
      gapFilled = false;
    } else {
      cursor = t.start;
      gapFilled = true;
    }
  }
  if (cursor > headerEnd) {
    *problem = HeaderProblem{"tables run past TotalHeaderSize", headerEnd};
    return false;
  }
  if (cursor < headerEnd && !gapFilled && !(cooked && AllZero(data, cursor, headerEnd))) {
    *problem = HeaderProblem{"gap in front of TotalHeaderSize", cursor};
    return false;
  }
  return true;
}

bool CheckExportData(const Summary& s, uint32_t size, const std::vector<ExportRecord>& exports,
                     HeaderProblem* problem) {
  uint64_t end = static_cast<uint64_t>(s.totalHeaderSize);
  bool inOrder = true;
  for (const ExportRecord& e : exports) {
    if (static_cast<uint64_t>(e.serialOffset) != end) {
      inOrder = false;
      break;
    }
    end += static_cast<uint64_t>(e.serialSize);
  }
  if (!inOrder) {
    std::vector<ExportRecord> sorted(exports);
    std::sort(sorted.begin(), sorted.end(), [](const ExportRecord& a, const ExportRecord& b) {
      return a.serialOffset < b.serialOffset ||
             (a.serialOffset == b.serialOffset && a.serialSize < b.serialSize);
    });
    end = static_cast<uint64_t>(s.totalHeaderSize);
    for (const ExportRecord& e : sorted) {
      if (static_cast<uint64_t>(e.serialOffset) != end) {
        *problem = HeaderProblem{"export data does not follow the export before it", e.at};
        return false;
      }
      end += static_cast<uint64_t>(e.serialSize);
    }
  }
  // A package whose export data lies in the same file holds its bulk data there too.
  const bool oneFile = static_cast<uint64_t>(s.totalHeaderSize) < size;
  if (oneFile && end > size) {
    *problem = HeaderProblem{"export data runs past the end of the file", size};
    return false;
  }
  if (oneFile && s.bulkDataStartOffset > static_cast<int64_t>(size)) {
    *problem = HeaderProblem{"BulkDataStartOffset lies past the end of the file",
                             FieldAt(s, OffsetKind::kBulkDataStartOffset)};
    return false;
  }
  if (s.bulkDataStartOffset < 0 || static_cast<uint64_t>(s.bulkDataStartOffset) < end) {
    *problem = HeaderProblem{"BulkDataStartOffset lies in front of the end of the export data",
                             FieldAt(s, OffsetKind::kBulkDataStartOffset)};
    return false;
  }
  return true;
}

}  // namespace vantrel
