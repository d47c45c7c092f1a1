// The narrow paths the program hands to the library. The library cuts each input path at its
// first '.' and takes what follows the last separator as the name it searches, so an input
// path must have no '.' in front of its file name; on Windows every path must also fit the
// ANSI code page (the library opens files with msvcrt's narrow functions).
#ifndef VANTREL_TOOLS_LIBRARY_PATH_H
#define VANTREL_TOOLS_LIBRARY_PATH_H

#include <string>

namespace vantrel_cli {

// The name the library searches for a package at path: its file name up to the first '.'.
std::string SearchedName(const std::string& path);

// A path to the same input file whose folder part has no '.', in the library's code page:
// the path as given, relative to the current folder, absolute, or (Windows) with the folder in
// its short 8.3 form. False, with the reason, when there is none.
bool InputPathForLibrary(const std::string& path, std::string* narrow, std::string* reason);

// The output path in the library's code page (the library never cuts it).
bool OutputPathForLibrary(const std::string& path, std::string* narrow, std::string* reason);

}  // namespace vantrel_cli

#endif
