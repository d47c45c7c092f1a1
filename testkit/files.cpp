/*
 * Gives a test a folder of its own and the file helpers it works with there. A TempFolder holds
 * nothing but the folder's path: making it creates the folder on disk, destroying it deletes the
 * folder, and its operator/ and Names pass the path on to Join and FolderNames, which work on any
 * other folder too. The read and write helpers take whole files as byte vectors, in binary mode,
 * so no line ending is changed.
 */
#include "files.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#if defined(_WIN32)
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace vantrel_test {

TempFolder::TempFolder() {
  static std::atomic<int> serial{0};
  // The process id keeps test programs that run side by side apart, and the atomic counter does so
  // for folders made within one program, from several threads too: process 812 gets
  // vantrel-test-812-0, then vantrel-test-812-1.
  const fs::path folder = fs::temp_directory_path() / ("vantrel-test-" + std::to_string(getpid()) +
                                                       "-" + std::to_string(serial++));
  // A process id can come round again, so files of an earlier run that was cut short may still be
  // there.
  fs::remove_all(folder);
  fs::create_directories(folder);
  path_ = folder.string();
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // A test may have taken permissions away from the folder, which would stop its files from being
  // removed. The error_code overloads keep a failure from throwing out of the destructor.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::string TempFolder::operator/(const std::string& name) const { return Join(path_, name); }

std::vector<std::string> TempFolder::Names() const { return FolderNames(path_); }

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Join(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).string();
}

void WriteFile(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<char> ReadFile(const std::string& path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  if (exists) *exists = in.good();
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) { return fs::exists(path); }

void MakeFolder(const std::string& path) { fs::create_directories(path); }

void RemovePath(const std::string& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

std::vector<char> Writable(const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back(0);
  return buffer;
}

std::string WinePath(const std::string& path) {
  std::string wine = "Z:" + path;
  std::replace(wine.begin(), wine.end(), '/', '\\');
  return wine;
}

#if !defined(_WIN32)
std::string ProgramBeside(const std::string& program) {
  char self[4096];
  // readlink writes no terminating zero, so the string is built from the returned length. On
  // failure that is -1 and path stays empty; rfind then gives npos, npos + 1 wraps to 0, and the
  // program's bare name is returned.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path(self, length > 0 ? static_cast<size_t>(length) : 0);
  return path.substr(0, path.rfind('/') + 1) + program;
}
#endif

}  // namespace vantrel_test
