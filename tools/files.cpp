#include "files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>

#include <atomic>

#if defined(_WIN32)
#include <windows.h>

#include "unicode.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel_cli {

namespace {

std::atomic<unsigned> temporarySerial{0};

// A UTF-8 path opened for binary reading, or nullptr with errno set.
FILE* OpenToRead(const std::string& path) {
#if defined(_WIN32)
  return _wfopen(Utf8ToWide(path).c_str(), L"rb");
#else
  return fopen(path.c_str(), "rb");
#endif
}

#if defined(_WIN32)
std::string SystemText(DWORD code) {
  wchar_t* text = nullptr;
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::string result = text != nullptr ? WideToUtf8(text) : "error " + std::to_string(code);
  if (text != nullptr) LocalFree(text);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                             result.back() == '.' || result.back() == ' ')) {
    result.pop_back();
  }
  return result;
}

#else
#endif

}  // namespace

std::string LastSystemError() {
#if defined(_WIN32)
  return SystemText(GetLastError());
#else
  return strerror(errno);
#endif
}

bool IsSeparator(char c) {
#if defined(_WIN32)
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

Kind KindOf(const std::string& path, uint64_t* size, std::string* reason) {
#if defined(_WIN32)
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Utf8ToWide(path).c_str(), GetFileExInfoStandard, &data)) {
    if (reason != nullptr) *reason = LastSystemError();
    return Kind::kMissing;
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::kFolder;
  if (size != nullptr) {
    *size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
  return Kind::kFile;
#else
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    if (reason != nullptr) *reason = LastSystemError();
    return Kind::kMissing;
  }
  if (S_ISDIR(info.st_mode)) return Kind::kFolder;
  if (!S_ISREG(info.st_mode)) {
    if (reason != nullptr) *reason = "not a regular file";
    return Kind::kOther;
  }
  if (size != nullptr) *size = static_cast<uint64_t>(info.st_size);
  return Kind::kFile;
#endif
}

bool ReadWhole(const std::string& path, std::vector<char>* bytes, std::string* reason) {
  bytes->clear();
  if (KindOf(path, nullptr, reason) == Kind::kFolder) {
    *reason = "it is a folder";
    return false;
  }
  FILE* in = OpenToRead(path);
  if (in == nullptr) {
    *reason = strerror(errno);
    return false;
  }
  char chunk[1 << 16];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, in)) > 0)
    bytes->insert(bytes->end(), chunk, chunk + got);
  const bool failed = ferror(in) != 0;
  fclose(in);
  if (failed) *reason = "read error";
  return !failed;
}

bool ReadRange(const std::string& path, uint64_t offset, size_t count, std::vector<char>* bytes,
               std::string* reason) {
  bytes->assign(count, 0);
  FILE* in = OpenToRead(path);
  if (in == nullptr) {
    *reason = strerror(errno);
    return false;
  }
#if defined(_WIN32)
  const bool placed = _fseeki64(in, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
  const bool placed = fseeko(in, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
  const size_t got = placed ? fread(bytes->data(), 1, count, in) : 0;
  const bool failed = !placed || ferror(in) != 0;
  fclose(in);
  bytes->resize(got);
  if (failed) *reason = "read error";
  return !failed;
}

std::string FolderPart(const std::string& path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return path.substr(0, i);
  }
  return std::string();
}

std::string NamePart(const std::string& path) { return path.substr(FolderPart(path).size()); }

std::string Stem(const std::string& path) {
  const std::string name = NamePart(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string WithExtension(const std::string& path, const std::string& extension) {
  return FolderPart(path) + Stem(path) + extension;
}

std::string WhyNotWritable(const std::string& path) {
  const Kind kind = KindOf(path);
  if (kind == Kind::kFolder) return "a folder has that name";
    // An existing file must be one that could be written (the library refuses others too).
#if defined(_WIN32)
  const DWORD attributes = GetFileAttributesW(Utf8ToWide(path).c_str());
  if (kind == Kind::kFile && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY)) {
    return "it is read-only";
  }
#else
  if (kind == Kind::kFile && access(path.c_str(), W_OK) != 0) return "it is not writable";
#endif
  std::string folder = FolderPart(path);
  if (folder.empty()) return std::string();
  std::string reason;
  if (KindOf(folder, nullptr, &reason) != Kind::kFolder) {
    while (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
    return "the folder " + folder + " does not exist";
  }
  return std::string();
}

std::string TemporaryBeside(const std::string& target) {
#if defined(_WIN32)
  const unsigned long process = GetCurrentProcessId();
#else
  const unsigned long process = static_cast<unsigned long>(getpid());
#endif
  return target + "." + std::to_string(process) + "-" + std::to_string(temporarySerial++) +
         ".vrtmp";
}

bool MoveOver(const std::string& from, const std::string& to, std::string* reason) {
#if defined(_WIN32)
  if (!MoveFileExW(Utf8ToWide(from).c_str(), Utf8ToWide(to).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *reason = LastSystemError();
    return false;
  }
  return true;
#else
  if (rename(from.c_str(), to.c_str()) != 0) {
    *reason = LastSystemError();
    return false;
  }
  std::string folder = FolderPart(to);
  if (folder.empty()) folder = ".";
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  return true;
#endif
}

void RemoveFile(const std::string& path) {
#if defined(_WIN32)
  DeleteFileW(Utf8ToWide(path).c_str());
#else
  unlink(path.c_str());
#endif
}

std::string CurrentFolder() {
#if defined(_WIN32)
  wchar_t buffer[32768];
  const DWORD n = GetCurrentDirectoryW(32768, buffer);
  return n > 0 && n < 32768 ? WideToUtf8(std::wstring(buffer, n)) : std::string();
#else
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
#endif
}

std::string AbsolutePath(const std::string& path) {
#if defined(_WIN32)
  wchar_t buffer[32768];
  const DWORD n = GetFullPathNameW(Utf8ToWide(path).c_str(), 32768, buffer, nullptr);
  return n > 0 && n < 32768 ? WideToUtf8(std::wstring(buffer, n)) : path;
#else
  std::string joined = !path.empty() && path[0] == '/' ? path : CurrentFolder() + "/" + path;
  // Lexical clean-up: drop "." parts, let ".." take away the part before it.
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string part = joined.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
#endif
}

}  // namespace vantrel_cli
