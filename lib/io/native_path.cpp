/*
 * Splits paths into folder, stem and extension, converts them to and from UTF-8, and turns a path
 * into a key by which two spellings of one file can be matched. The splitting works on the text
 * alone, through the two index functions NameStart and ExtensionStart. The key needs the file
 * system: FileKey makes the path absolute, and Resolved asks the system for its real form, going
 * up one folder at a time while parts are missing and putting the missing names back with
 * JoinResolved. Failures come back as empty paths, which callers must test for.
 */
#include "io/native_path.h"

#include <stddef.h>
#include <stdlib.h>

#include <vector>

#include "base/utf.h"
#include "io/temp_name.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <errno.h>
#include <limits.h>
#include <unistd.h>
#endif

namespace vantrel {

namespace {

bool IsSeparator(NativeChar c) {
#if defined(_WIN32)
  return c == L'\\' || c == L'/';
#else
  return c == '/';
#endif
}

#if defined(_WIN32)
// Both slashes are read as separators on Windows, but only this one is written, since the "\\?\"
// form does not translate "/".
const NativeChar kSeparator = L'\\';
#else
const NativeChar kSeparator = '/';
#endif

// The index just past the last separator: 2 for "a/b.txt", 0 when there is none, and the path's
// size when it ends in a separator, so that its name is empty.
size_t NameStart(const NativePath& path) {
  size_t start = path.size();
  while (start > 0 && !IsSeparator(path[start - 1])) --start;
  return start;
}

// Where the name's last extension starts (its dot), or the name's end when it has none; a dot
// that starts the name does not count.
size_t ExtensionStart(const NativePath& path) {
  const size_t name = NameStart(path);
  // Searching from the end finds the last dot, index 8 in "Hero.tar.gz". Stopping at name + 1
  // leaves the name's first character unread, so ".x" has no extension.
  for (size_t i = path.size(); i > name + 1; --i) {
    if (path[i - 1] == '.') return i - 1;
  }
  return path.size();
}

bool IsDotName(const NativePath& name, size_t dots) {
  if (name.size() != dots) return false;
  for (NativeChar c : name) {
    if (c != '.') return false;
  }
  return true;
}

// path without its trailing separators (a root keeps its own).
NativePath WithoutTrailingSeparators(const NativePath& path) {
  // Stopping at one character keeps "/" whole, while "/a//" becomes "/a".
  size_t end = path.size();
  while (end > 1 && IsSeparator(path[end - 1])) --end;
#if defined(_WIN32)
  // Without its separator "C:" would mean the current folder of that drive, not its root.
  if (end == 2 && path[1] == L':' && path.size() > 2) ++end;  // "C:\"
#endif
  return path.substr(0, end);
}

// Appends name to a resolved folder: "." is dropped, ".." takes the folder's last name off.
NativePath JoinResolved(const NativePath& folder, const NativePath& name) {
  if (name.empty() || IsDotName(name, 1)) return folder;
  NativePath base = WithoutTrailingSeparators(folder);
  // Taking a name off as text gives the true parent only because the folder's links are already
  // resolved. "/a/b" has its last name at 3, so "/a/" is cut out and trimmed to "/a".
  if (IsDotName(name, 2)) {
    const size_t start = NameStart(base);
    if (start == 0 || start == base.size()) return base;  // at a root
    return WithoutTrailingSeparators(base.substr(0, start));
  }
  // A root still ends in its separator, so "/" and "x" give "/x", not "//x".
  if (base.empty() || !IsSeparator(base.back())) base.push_back(kSeparator);
  return base + name;
}

#if defined(_WIN32)

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, wcslen(prefix), prefix) == 0;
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

// The path of an existing file or folder with its links followed, as the file system spells
// it; empty when it cannot be opened.
std::wstring FinalPath(const std::wstring& path) {
  // Backup semantics are needed to open a folder, and sharing every access keeps this handle from
  // getting in the way of other users of the file.
  const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::wstring();
  std::wstring result;
  const DWORD room = GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED);
  if (room > 0) {
    std::vector<wchar_t> final(room + 1);
    const DWORD count =
        GetFinalPathNameByHandleW(handle, final.data(), room + 1, FILE_NAME_NORMALIZED);
    // A count above room is a size request rather than a length: the path grew after it was
    // measured, and the result stays empty.
    if (count > 0 && count <= room) result.assign(final.data(), count);
  }
  CloseHandle(handle);
  return PlainForm(result);
}

std::wstring Resolved(const std::wstring& absolute, int depth) {
  const std::wstring final = FinalPath(LongForm(absolute));
  if (!final.empty()) return final;
  const DWORD error = GetLastError();
  // Only a missing part is worth a try one folder up; any other error, such as denied access,
  // leaves the path unresolved.
  if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return std::wstring();
  const std::wstring trimmed = WithoutTrailingSeparators(absolute);
  const size_t start = NameStart(trimmed);
  if (start == 0 || start == trimmed.size() || depth > 256) return std::wstring();
  const std::wstring folder = Resolved(trimmed.substr(0, start), depth + 1);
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

// The path as realpath resolves it; empty with errno when it cannot.
std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return std::string();
  std::string result(real);
  free(real);
  return result;
}

// For "/a/link/new/x" where link leads to "/b" and new is missing, the calls go up to "/a/link/",
// which gives "/b"; on the way back the names make "/b/new" and then "/b/new/x". errno must be
// read right after RealPath, before another call can change it.
std::string Resolved(const std::string& absolute, int depth) {
  const std::string real = RealPath(absolute);
  if (!real.empty()) return real;
  if (errno != ENOENT && errno != ENOTDIR) return std::string();
  const std::string trimmed = WithoutTrailingSeparators(absolute);
  const size_t start = NameStart(trimmed);
  // No folder part or a root leaves nowhere to go up to. Each level is shorter than the last, and
  // the depth limit bounds the stack.
  if (start == 0 || start == trimmed.size() || depth > 4096) return std::string();
  const std::string folder = Resolved(trimmed.substr(0, start), depth + 1);
  if (folder.empty()) return std::string();
  return JoinResolved(folder, trimmed.substr(start));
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
  const std::u16string utf16 = Utf16FromUtf8(utf8);
  if (Utf8FromUtf16(utf16) != utf8) return false;  // not UTF-8: a U+FFFD took a byte's place
  const NativePath wide(utf16.begin(), utf16.end());
  // The system's functions stop at a null, so a path with one inside would name another file.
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

// FolderOf keeps its separator, so FolderOf(path) + NameOf(path) is path again and a folder can be
// joined to a name by plain concatenation.
NativePath FolderOf(const NativePath& path) { return path.substr(0, NameStart(path)); }

NativePath NameOf(const NativePath& path) { return path.substr(NameStart(path)); }

NativePath StemOf(const NativePath& path) {
  const size_t name = NameStart(path);
  // ExtensionStart is never below NameStart, so the length cannot wrap: "dir/Hero.uasset" gives 8
  // - 4 = 4 characters.
  return path.substr(name, ExtensionStart(path) - name);
}

NativePath ExtensionOf(const NativePath& path) { return path.substr(ExtensionStart(path)); }

NativePath WithExtension(const NativePath& path, const char* extension) {
  return Append(path.substr(0, ExtensionStart(path)), extension);
}

NativePath Append(const NativePath& path, const char* ascii) {
  NativePath result(path);
  for (; *ascii != 0; ++ascii) result.push_back(static_cast<NativeChar>(*ascii));
  return result;
}

NativePath FileKey(const NativePath& path) {
  if (path.empty()) return NativePath();
#if defined(_WIN32)
  // Dropping the prefix first lets the long and the plain spelling of a path reach the same key.
  const std::wstring full = PlainForm(FullPath(path));
  if (full.empty()) return NativePath();
  return Folded(Resolved(full, 0));
#else
  std::string absolute = path;
  if (absolute[0] != '/') {
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr) return NativePath();
    // The path is added as text because it may have several parts; Resolved deals with its "." and
    // ".." afterwards.
    absolute = JoinResolved(cwd, std::string()) + "/" + path;
    free(cwd);
  }
  return Resolved(absolute, 0);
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
