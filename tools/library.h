// The rename, through the library's core exactly as the DLL's RenameUasset does it: the same
// cuts of the paths, the same result, the same lines, which the program gets from the core's
// sink instead of the C runtime's stdout.
#ifndef VANTREL_TOOLS_LIBRARY_H
#define VANTREL_TOOLS_LIBRARY_H

#include <string>

namespace vantrel_cli {

// The rename on writable copies of the three narrow paths; *lines gets the lines the DLL would
// print, in order. Returns its result (1 written, 0 failed).
int CallRename(const std::string& first, const std::string& second, const std::string& output,
               std::string* lines);

}  // namespace vantrel_cli

#endif
