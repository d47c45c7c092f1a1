// The parts of a UTF-8 path as the program shows them (the file operations are lib/io's).
#ifndef VANTREL_TOOLS_FILES_H
#define VANTREL_TOOLS_FILES_H

#include <string>

namespace vantrel_cli {

// Everything up to and including the last '/' or '\' (empty when there is none).
std::string FolderPart(const std::string& path);
// What follows the last '/' or '\'.
std::string NamePart(const std::string& path);
// The file name without its last extension: "Hero" for .../Hero.uasset.
std::string Stem(const std::string& path);
// The path with its file name's last extension replaced (extension with its dot).
std::string WithExtension(const std::string& path, const std::string& extension);

bool IsSeparator(char c);

}  // namespace vantrel_cli

#endif
