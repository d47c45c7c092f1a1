// The order a consistent header keeps. Its tables lie in ascending order inside
// [NameOffset, TotalHeaderSize], each starting where the one before it ends; between them a
// cooked file may hold zero bytes, and a table whose contents are not read (world tile info,
// gatherable text, metadata, thumbnail data, dependency data, cell maps, import type
// hierarchies) may fill a gap that it starts exactly at, also when an empty table starts there
// too. The export data follows TotalHeaderSize, export after export.
#ifndef VANTREL_PACKAGE_ORDER_CHECKS_H
#define VANTREL_PACKAGE_ORDER_CHECKS_H

#include <stdint.h>

#include <vector>

#include "package/header.h"
#include "package/summary.h"

namespace vantrel {

// Where one table lies.
struct TableSpan {
  uint64_t start;
  uint64_t end;  // for a table that is not read: start
  bool read;
};

// Checks the tables (in any order; sorted here) against the name map's end and the header's
// end. False with *problem at the first table that is out of place.
bool CheckTableOrder(const unsigned char* data, std::vector<TableSpan>* tables, uint64_t nameMapEnd,
                     uint64_t headerEnd, bool cooked, HeaderProblem* problem);

// Export data from TotalHeaderSize on, export after export with no hole or overlap (in file
// order, whatever the order of the records), inside the file when it lies in the same file
// (size bytes); BulkDataStartOffset at or behind its end. False with *problem otherwise.
bool CheckExportData(const Summary& s, uint32_t size, const std::vector<ExportRecord>& exports,
                     HeaderProblem* problem);

}  // namespace vantrel

#endif
