// The obviously correct search the library's own must agree with: per byte, tolower on both
// sides, no tables and no skipping. Tests, fuzz targets and benchmarks compare against it.
#ifndef VANTREL_TESTKIT_REFERENCE_SEARCH_H
#define VANTREL_TESTKIT_REFERENCE_SEARCH_H

#include <stddef.h>

#include <string>

namespace vantrel_reference {

// The search's equality of two bytes: tolower (current locale) alike, or both a separator.
bool Equal(unsigned char a, unsigned char b);

// The leftmost i with i + m <= n at which name[0, m) matches text, or n.
size_t FirstMatch(const char* name, size_t m, const char* text, size_t n);

unsigned int FindPath(const char* name, int nameLen, const char* text, unsigned int textLen);

// As the library's FindTwoStringPositions, but the line it would print is appended to
// *printed instead of going to stdout.
void FindTwoStringPositions(const char* name, const char* text, unsigned int textLen,
                            unsigned int* pos1, unsigned int* pos2, std::string* printed);

}  // namespace vantrel_reference

#endif
