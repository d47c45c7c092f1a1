#include "io/native_path.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <vector>

#include "base/text.h"
#include "base/utf.h"
#include "io/temp_name.h"

#if defined(_WIN32)
#include <string.h>
#include <windows.h>
#include <winioctl.h>
#else
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/file_status.h"
#endif

namespace vantrel {

namespace {

#if defined(_WIN32)
const NativeChar kSeparator = L'\\';
#endif

bool IsDotName(const NativePath& name, size_t dots) {
  if (name.size() != dots) return false;
  for (NativeChar c : name) {
    if (c != '.') return false;
  }
  return true;
}

#if defined(_WIN32)

// path without its trailing separators (a root keeps its own).
NativePath WithoutTrailingSeparators(const NativePath& path) {
  size_t end = path.size();
  while (end > 1 && IsSeparator(path[end - 1])) --end;
  if (end == 2 && path[1] == L':' && path.size() > 2) ++end;  // "C:\"
  return path.substr(0, end);
}

// Appends name to a resolved folder: "." is dropped, ".." takes the folder's last name off.
NativePath JoinResolved(const NativePath& folder, const NativePath& name) {
  if (name.empty() || IsDotName(name, 1)) return folder;
  NativePath base = WithoutTrailingSeparators(folder);
  if (IsDotName(name, 2)) {
    const size_t start = NameStart(base);
    if (start == 0 || start == base.size()) return base;  // at a root
    return WithoutTrailingSeparators(base.substr(0, start));
  }
  if (base.empty() || !IsSeparator(base.back())) base.push_back(kSeparator);
  return base + name;
}

// The first call returns the size with the terminating null, the second the length without it. A
// count of room or more means the result no longer fits, as when the current folder changed
// between the calls.
std::wstring FullPath(const std::wstring& path) {
  const DWORD room = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (room == 0) return std::wstring();
  std::vector<wchar_t> full(room);
  const DWORD count = GetFullPathNameW(path.c_str(), room, full.data(), nullptr);
  if (count == 0 || count >= room) return std::wstring();
  return std::wstring(full.data(), count);
}

// A path without its "\\?\" or "\\?\UNC\" form.
std::wstring PlainForm(const std::wstring& path) {
  // The UNC prefix must be tested first, because it also begins with "\\?\". Its 8 characters give
  // way to two backslashes: "\\?\UNC\server\share" becomes "\\server\share".
  if (StartsWith(path, L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
  if (StartsWith(path, L"\\\\?\\")) return path.substr(4);
  return path;
}

// The path of an existing file or folder with its links followed (but for the last name's when
// keepLast: a link there is taken itself), as the file system spells it; empty when it cannot
// be opened.
std::wstring FinalPath(const std::wstring& path, bool keepLast) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (keepLast ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::wstring();
  std::wstring result;
  const DWORD room = GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED);
  if (room > 0) {
    std::vector<wchar_t> final(room + 1);
    const DWORD count =
        GetFinalPathNameByHandleW(handle, final.data(), room + 1, FILE_NAME_NORMALIZED);
    if (count > 0 && count <= room) result.assign(final.data(), count);
  }
  CloseHandle(handle);
  return PlainForm(result);
}

// The target of the symbolic link or junction at path (absolute, without a trailing
// separator), absolute: a relative one taken from the link's folder. Empty when path is no
// such link or its target cannot be read.
std::wstring LinkTarget(const std::wstring& path) {
  const HANDLE handle =
      CreateFileW(LongForm(path).c_str(), FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::wstring();
  std::vector<unsigned char> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD got = 0;
  const BOOL read = DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                                    static_cast<DWORD>(data.size()), &got, nullptr);
  CloseHandle(handle);
  // The reparse data: its tag (4 bytes), length and a reserved field (2 each), the offset and
  // length in bytes of the substitute name and of the print name (2 each), a link's flags (4),
  // then the names.
  if (!read || got < 16) return std::wstring();
  uint32_t tag = 0, linkFlags = 0;
  uint16_t offset = 0, length = 0;
  memcpy(&tag, &data[0], 4);
  memcpy(&offset, &data[8], 2);
  memcpy(&length, &data[10], 2);
  size_t names = 16;
  if (tag == IO_REPARSE_TAG_SYMLINK) {
    if (got < 20) return std::wstring();
    memcpy(&linkFlags, &data[16], 4);
    names = 20;
  } else if (tag != IO_REPARSE_TAG_MOUNT_POINT) {
    return std::wstring();
  }
  if (length < 2 || names + offset + length > got) return std::wstring();
  std::wstring target(length / 2, L'\0');
  memcpy(&target[0], &data[names + offset], target.size() * 2);
  if ((linkFlags & SYMLINK_FLAG_RELATIVE) != 0) return FullPath(FolderOf(path) + target);
  if (StartsWith(target, L"\\??\\UNC\\")) return L"\\\\" + target.substr(8);
  if (StartsWith(target, L"\\??\\")) target = target.substr(4);
  return target.size() >= 2 && target[1] == L':' ? target : L"\\\\?\\" + target;
}

// The absolute path resolved as far as it is there (a link that leads to what is not there yet
// followed to its target), the rest appended.
std::wstring Resolved(const std::wstring& absolute, bool keepLast, int depth) {
  const std::wstring trimmed = WithoutTrailingSeparators(absolute);
  std::wstring final = FinalPath(LongForm(absolute), keepLast);
  // A folder's path ends in a separator, with which a link to what is not there may not open
  // at all (Wine says the name is invalid): then it is tried without.
  if (final.empty() && trimmed != absolute) final = FinalPath(LongForm(trimmed), keepLast);
  if (!final.empty()) return final;
  const DWORD error = GetLastError();
  if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return std::wstring();
  if (depth > 256) return std::wstring();
  if (!keepLast) {
    const std::wstring target = LinkTarget(trimmed);
    if (!target.empty()) return Resolved(target, false, depth + 1);
  }
  const size_t start = NameStart(trimmed);
  if (start == 0 || start == trimmed.size()) return std::wstring();
  const std::wstring folder = Resolved(trimmed.substr(0, start), false, depth + 1);
  if (folder.empty()) return std::wstring();
  return JoinResolved(folder, trimmed.substr(start));
}

// The invariant locale makes the key independent of the user's language. An empty path returns
// early because LCMapStringEx rejects a zero length, and so a failed Resolved stays empty.
std::wstring Folded(const std::wstring& path) {
  if (path.empty()) return path;
  std::wstring folded(path);
  const int count = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, path.c_str(),
                                  static_cast<int>(path.size()), &folded[0],
                                  static_cast<int>(folded.size()), nullptr, nullptr, 0);
  // Upper-casing keeps the length of every UTF-16 text; should the system say otherwise, the
  // path is compared as it is.
  return count == static_cast<int>(path.size()) ? folded : path;
}

#else

// Links followed in one path at most, as Linux follows (beyond, the system fails with ELOOP).
const int kMostLinks = 40;

// Pushes the names of path between its separators onto names, the last first, so that the
// first is taken first; a trailing separator stands as a last ".", since a name before it is
// taken as a folder (a link there is followed).
void PushNames(const std::string& path, std::vector<std::string>* names) {
  if (path.size() > 1 && path.back() == '/') names->push_back(".");
  size_t end = path.size();
  while (end > 0) {
    size_t start = end;
    while (start > 0 && path[start - 1] != '/') --start;
    if (end > start) names->push_back(path.substr(start, end - start));
    end = start > 0 ? start - 1 : 0;
  }
}

// The target of the link at path (size: its length as lstat gives it); false when it cannot be
// read.
bool ReadLink(const std::string& path, size_t size, std::string* target) {
  for (size_t room = size + 1 > 256 ? size + 1 : 256; room <= (1u << 20); room *= 2) {
    std::vector<char> buffer(room);
    const ssize_t got = readlink(path.c_str(), buffer.data(), room);
    if (got < 0) return false;
    if (static_cast<size_t>(got) < room) {
      target->assign(buffer.data(), static_cast<size_t>(got));
      return !target->empty();
    }
  }
  return false;
}

// The absolute path walked name by name as the system walks it: "." stays, ".." goes up from
// where the walk is, a link's target takes its place (the last name's only when followLast).
// From a name that is not there, or that is not a folder yet has names after it, on, names are
// appended as they stand, ".." taking off the name before it (a writer makes those folders as
// plain folders, in which ".." is the folder above), until a ".." leads back above it.
std::string Walk(const std::string& absolute, bool followLast) {
  std::vector<std::string> names;
  PushNames(absolute, &names);
  std::string walked;                      // without a trailing separator; empty at the root
  size_t missingFrom = std::string::npos;  // walked's size before the first name not there
  int links = 0;
  while (!names.empty()) {
    const std::string name = names.back();
    names.pop_back();
    if (IsDotName(name, 1)) continue;
    if (IsDotName(name, 2)) {
      const size_t start = NameStart(walked);
      walked.erase(start > 0 ? start - 1 : 0);
      if (walked.size() <= missingFrom) missingFrom = std::string::npos;
      continue;
    }
    const std::string next = walked + "/" + name;
    if (missingFrom == std::string::npos && (followLast || !names.empty())) {
      struct stat info;
      if (!StatName(next.c_str(), &info)) {
        if (errno != ENOENT) return std::string();
        missingFrom = walked.size();
      } else if (S_ISLNK(info.st_mode)) {
        std::string target;
        if (++links > kMostLinks || !ReadLink(next, static_cast<size_t>(info.st_size), &target)) {
          return std::string();
        }
        if (target[0] == '/') walked.clear();
        PushNames(target, &names);
        continue;
      } else if (!S_ISDIR(info.st_mode) && !names.empty()) {
        missingFrom = walked.size();  // the system refuses such a path; it is keyed as it reads
      }
    }
    walked = next;
  }
  return walked.empty() ? std::string("/") : walked;
}

#endif

}  // namespace

#if defined(_WIN32)

NativePath LongForm(const NativePath& path) {
  if (StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) return path;
  const std::wstring full = FullPath(path);
  if (full.empty()) return path;
  // Room for a temporary's suffix is counted in, so a file and the temporary beside it get the
  // same form. The full path is tested for "\\.\" again because a name such as "NUL" becomes a
  // device path only when made absolute.
  if (full.size() + kTempSuffixRoom < MAX_PATH || StartsWith(full, L"\\\\.\\")) return full;
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

bool NativeFromUtf8(const std::string& utf8, NativePath* path) {
  if (utf8.empty()) return false;
  if (!IsUtf8(utf8)) return false;
  const std::u16string utf16 = Utf16FromUtf8(utf8);
  const NativePath wide(utf16.begin(), utf16.end());
  if (wide.find(L'\0') != NativePath::npos) return false;
  const NativePath full = LongForm(wide);
  if (full.empty()) return false;
  *path = full;
  return true;
}

std::string Utf8FromNative(const NativePath& path) {
  const std::wstring plain = PlainForm(path);
  return Utf8FromUtf16(std::u16string(plain.begin(), plain.end()));
}

#else

NativePath LongForm(const NativePath& path) { return path; }

// The bytes are not checked to be UTF-8, since file names here may hold other bytes; *path is
// written only on success.
bool NativeFromUtf8(const std::string& utf8, NativePath* path) {
  if (utf8.empty() || utf8.find('\0') != std::string::npos) return false;
  *path = utf8;
  return true;
}

std::string Utf8FromNative(const NativePath& path) { return path; }

#endif

NativePath WithExtension(const NativePath& path, const char* extension) {
  return Append(path.substr(0, ExtensionStart(path)), extension);
}

NativePath Append(const NativePath& path, const char* ascii) {
  NativePath result(path);
  for (; *ascii != 0; ++ascii) result.push_back(static_cast<NativeChar>(*ascii));
  return result;
}

NativePath FileKey(const NativePath& path, LastLink last) {
  if (path.empty()) return NativePath();
#if defined(_WIN32)
  const std::wstring full = PlainForm(FullPath(path));
  if (full.empty()) return NativePath();
  return Folded(Resolved(full, last == LastLink::kKept, 0));
#else
  std::string absolute = path;
  if (absolute[0] != '/') {
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr) return NativePath();
    absolute = std::string(cwd) + "/" + path;
    free(cwd);
  }
  return Walk(absolute, last == LastLink::kFollowed);
#endif
}

bool SameFileName(const NativePath& a, const NativePath& b) {
#if defined(_WIN32)
  // The ordinal comparison folds unit by unit, so names of different lengths cannot match.
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
#else
  return a == b;
#endif
}

}  // namespace vantrel
