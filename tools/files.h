// The program's own file operations, on UTF-8 paths (UTF-16 on Windows underneath). Each that
// can fail gives the system's reason as text.
#ifndef VANTREL_TOOLS_FILES_H
#define VANTREL_TOOLS_FILES_H

#include <stdint.h>

#include <string>
#include <vector>

namespace vantrel_cli {

enum class Kind { kMissing, kFile, kFolder, kOther };

// What is at path; on kMissing or kOther, *reason says why (when reason is given).
Kind KindOf(const std::string& path, uint64_t* size = nullptr, std::string* reason = nullptr);

// The whole file; false with a reason when it cannot be opened or read.
bool ReadWhole(const std::string& path, std::vector<char>* bytes, std::string* reason);

// Up to count bytes from offset of the file (fewer at its end); false with a reason when it
// cannot be read.
bool ReadRange(const std::string& path, uint64_t offset, size_t count, std::vector<char>* bytes,
               std::string* reason);

// Everything up to and including the last '/' or '\' (empty when there is none).
std::string FolderPart(const std::string& path);
// What follows the last '/' or '\'.
std::string NamePart(const std::string& path);
// The file name without its last extension: "Hero" for .../Hero.uasset.
std::string Stem(const std::string& path);
// The path with its file name's last extension replaced (extension with its dot).
std::string WithExtension(const std::string& path, const std::string& extension);

bool IsSeparator(char c);

// The reason of the last failed system call, in the system's words.
std::string LastSystemError();

}  // namespace vantrel_cli

#endif
