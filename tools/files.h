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

// Why a file cannot be written at path: its folder is missing, a folder stands there, or the
// file there is read-only.
// Empty when nothing is known against it.
std::string WhyNotWritable(const std::string& path);

// A name beside target for a temporary that no other process or thread uses.
std::string TemporaryBeside(const std::string& target);

// Moves from over to in one step (to may exist) and makes the move durable.
bool MoveOver(const std::string& from, const std::string& to, std::string* reason);

void RemoveFile(const std::string& path);

// The current folder, and a path made absolute and free of "." and ".." parts.
std::string CurrentFolder();
std::string AbsolutePath(const std::string& path);

bool IsSeparator(char c);

// The reason of the last failed system call, in the system's words.
std::string LastSystemError();

}  // namespace vantrel_cli

#endif
