// The obviously correct search the library's own must agree with: per byte, tolower on both
// sides, no tables and no skipping. Tests, fuzz targets and benchmarks compare against it.
#ifndef VANTREL_TESTS_REFERENCE_SEARCH_H
#define VANTREL_TESTS_REFERENCE_SEARCH_H

#include <string>

namespace vantrel_reference {

unsigned int FindPath(const char* name, int nameLen, const char* text, unsigned int textLen);

// As the library's FindTwoStringPositions, but the line it would print is appended to
// *printed instead of going to stdout.
void FindTwoStringPositions(const char* name, const char* text, unsigned int textLen,
                            unsigned int* pos1, unsigned int* pos2, std::string* printed);

}  // namespace vantrel_reference

#endif
