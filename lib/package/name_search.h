// The name entries of a package that hold its base name. A name entry is a 32-bit length, the
// zero-terminated text, and 4 more bytes; its position is that of the length field, 4 bytes in
// front of the text (package/fixed_positions.h).
#ifndef VANTREL_PACKAGE_NAME_SEARCH_H
#define VANTREL_PACKAGE_NAME_SEARCH_H

#include "base/report.h"

namespace vantrel {

// Finds the first two zero-terminated strings of text that hold name (FindPath's comparison)
// and stores their name-entry positions (string start - 4, 32-bit wrap-around) in *pos1 and
// *pos2; a position not found keeps the caller's preset value. Returns how many strings were
// found: 0, 1, 2, or 3 for "more than two" (a third string is looked for, never stored).
// Reports the search's line for fewer than two and for a third to sink.
int FindNameEntries(const char* name, const char* text, unsigned int textLen, unsigned int* pos1,
                    unsigned int* pos2, const Sink& sink);

}  // namespace vantrel

#endif
