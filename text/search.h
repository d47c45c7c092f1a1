// Case-insensitive search for the zero-terminated strings of a package that hold a name.
#ifndef VANTREL_TEXT_SEARCH_H
#define VANTREL_TEXT_SEARCH_H

namespace vantrel {

// Start of the zero-terminated string holding the first occurrence of name in text, or 0.
// Bytes are equal when tolower (current locale) maps them alike, or when both are '\' or '/'.
// The last candidate position (textLen - nameLen) is not tried, and the walk back to the
// string's start stops before position 0.
unsigned int FindPath(const char* name, int nameLen, const char* text, unsigned int textLen);

// Name-entry positions (string start - 4) of the first two strings holding name. A position
// that is not found is left as the caller preset it; a third string is reported, not stored.
void FindTwoStringPositions(const char* name, const char* text, unsigned int textLen,
                            unsigned int* pos1, unsigned int* pos2);

}  // namespace vantrel

#endif
