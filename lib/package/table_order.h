// The tables of a header lie in ascending order inside [NameOffset, TotalHeaderSize], each
// starting where the one before it ends. Between them a cooked file may hold zero bytes; a
// table whose contents are not read (world tile info, gatherable text, metadata, thumbnail
// data, dependency data, cell maps, import type hierarchies) may fill a gap that it starts
// exactly at, also when an empty table starts there too.
#ifndef VANTREL_PACKAGE_TABLE_ORDER_H
#define VANTREL_PACKAGE_TABLE_ORDER_H

#include <stdint.h>

#include <vector>

#include "package/header.h"

namespace vantrel {

struct TableSpan {
  uint64_t start;
  uint64_t end;  // for a table that is not read: start
  bool read;
  const char* name;
};

// Checks the tables (in any order; sorted here) against the name map's end and the header's
// end. False with *problem at the first table that is out of place.
bool CheckTableOrder(const unsigned char* data, std::vector<TableSpan>* tables,
                     uint64_t nameMapEnd, uint64_t headerEnd, bool cooked,
                     HeaderProblem* problem);

}  // namespace vantrel

#endif
