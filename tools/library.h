// The library, loaded at run time by name as mod managers load it; the rename goes through its
// export, so the program does what hosts get.
#ifndef VANTREL_TOOLS_LIBRARY_H
#define VANTREL_TOOLS_LIBRARY_H

#include <string>

namespace vantrel_cli {

// Loads the library once (later calls return the first result). *lines gets the lines it
// printed while loading (its attach line) on the first call; *error says why it failed.
bool LoadLibraryOnce(std::string* lines, std::string* error);

// RenameUasset on writable copies of the three narrow paths; *lines gets its printed lines.
// Returns its result (1 written, 0 failed).
int CallRename(const std::string& first, const std::string& second, const std::string& output,
               std::string* lines);

}  // namespace vantrel_cli

#endif
