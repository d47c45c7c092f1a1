#include "files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>

#include "unicode.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel_cli {

namespace {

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

}  // namespace vantrel_cli
