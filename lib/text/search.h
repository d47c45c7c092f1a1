// Case-insensitive search for the zero-terminated string of a text that holds a name. How the
// match is found, each stage's measured worth and the numbers it runs on: first_match.h.
#ifndef VANTREL_TEXT_SEARCH_H
#define VANTREL_TEXT_SEARCH_H

#include "text/fold.h"

namespace vantrel {

// Start of the zero-terminated string holding the first occurrence of name in text, or 0.
// Bytes are equal when tolower (current locale) maps them alike, or when both are '\' or '/'.
// The last candidate position (textLen - nameLen) is not tried, and the walk back to the
// string's start stops before position 0.
unsigned int FindPath(const char* name, int nameLen, const char* text, unsigned int textLen);

// FindPath under a fold the caller built once (BuildFold), for repeated searches.
unsigned int FindPathFolded(const Fold& fold, const char* name, int nameLen, const char* text,
                            unsigned int textLen);

}  // namespace vantrel

#endif
