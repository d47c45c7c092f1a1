// Files for tests: a fresh folder per test, whole-file reads and writes.
#ifndef VANTREL_TESTKIT_FILES_H
#define VANTREL_TESTKIT_FILES_H

#include <string>
#include <vector>

namespace vantrel_test {

// A new empty folder under the system's temporary folder, removed with its contents at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  // path() joined with name by the platform's separator.
  std::string operator/(const std::string& name) const;
  // The names of the files in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

// The names of the files in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder);
// folder joined with name by the platform's separator.
std::string Join(const std::string& folder, const std::string& name);

void WriteFile(const std::string& path, const std::vector<char>& bytes);
// The file's bytes; an empty vector and *exists false when it cannot be read.
std::vector<char> ReadFile(const std::string& path, bool* exists = nullptr);
bool FileExists(const std::string& path);
// Creates the folder and any missing one above it.
void MakeFolder(const std::string& path);
// Removes a file or an empty folder.
void RemovePath(const std::string& path);

// A Linux path as Wine's programs see it (Z: is the root).
std::string WinePath(const std::string& path);

#if !defined(_WIN32)
// A program of the build beside the running one (Linux: through /proc/self/exe).
std::string ProgramBeside(const std::string& program);
#endif

// A writable, zero-terminated copy of a string, for the exports that cut their paths.
std::vector<char> Writable(const std::string& text);

}  // namespace vantrel_test

#endif
