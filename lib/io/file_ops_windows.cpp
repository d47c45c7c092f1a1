// File operations on Windows: wide paths (native_path.h), every access shared, so that no
// operation here stops another process's use of the same file.
#if defined(_WIN32)

#include <windows.h>

#include "base/utf.h"
#include "io/file_lock.h"
#include "io/file_ops.h"
#include "io/flush_hook.h"
#include "io/reason.h"

namespace vantrel {

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsDevicePath(const NativePath& path) { return path.compare(0, 4, L"\\\\.\\") == 0; }

bool NotFound(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
}

// How long a move waits, in all, for the handles that hold its target open to go: Windows
// refuses the move while a handle that does not share deletion is open, Wine while any is.
constexpr unsigned kMoveWaitMilliseconds = 2000;

}  // namespace

std::string LastSystemError() {
  const DWORD error = GetLastError();
  wchar_t* text = nullptr;
  const DWORD count = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string words;
  if (count > 0 && text != nullptr) words.assign(text, text + count);
  if (text != nullptr) LocalFree(text);
  while (!words.empty() && (words.back() == u'\r' || words.back() == u'\n' ||
                            words.back() == u' ' || words.back() == u'.')) {
    words.pop_back();
  }
  if (words.empty()) return "error " + std::to_string(error);
  return Utf8FromUtf16(words);
}

FileKind KindOf(const NativePath& path, uint64_t* size, std::string* reason) {
  if (path.empty()) return FileKind::kMissing;
  if (IsDevicePath(path)) {
    Say(reason, "a device");
    return FileKind::kOther;
  }
  // Opened for its attributes only, through links; a folder opens with backup semantics.
  const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (NotFound(error) && attributes == INVALID_FILE_ATTRIBUTES) return FileKind::kMissing;
    if (NotFound(error) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      Say(reason, "a link that leads nowhere");
    } else {
      SetLastError(error);
      Say(reason, LastSystemError());
    }
    return FileKind::kOther;
  }
  FileKind kind = FileKind::kOther;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) != FILE_TYPE_DISK) {
    Say(reason, "a device");
  } else if (!GetFileInformationByHandle(file, &info)) {
    Say(reason, LastSystemError());
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    kind = FileKind::kFolder;
  } else {
    kind = FileKind::kRegular;
    if (size != nullptr) {
      *size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    }
  }
  CloseHandle(file);
  return kind;
}

RegularFile::~RegularFile() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

// Only a file on disk has a size and bytes to read; a pipe, a console or a device has neither,
// and a folder does not open without backup semantics.
bool RegularFile::Open(const NativePath& path, std::string* reason) {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  path_ = path;
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool folder =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    SetLastError(error);
    Say(reason, Because(path, folder ? std::string("a folder") : LastSystemError()));
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER size;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !GetFileSizeEx(file, &size) ||
      size.QuadPart < 0) {
    Say(reason,
        Because(path, GetFileType(file) != FILE_TYPE_DISK ? "a device" : "not a regular file"));
    CloseHandle(file);
    return false;
  }
  handle_ = file;
  size_ = static_cast<uint64_t>(size.QuadPart);
  return true;
}

bool RegularFile::ReadSome(uint64_t offset, char* bytes, uint64_t count, uint64_t* got,
                           std::string* reason) {
  const DWORD chunk = count < 0x40000000u ? static_cast<DWORD>(count) : 0x40000000u;
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  if (!ReadFile(handle_, bytes, chunk, &read, &at)) {
    if (GetLastError() == ERROR_HANDLE_EOF) {
      *got = 0;
      return true;
    }
    Say(reason, Because(path_, LastSystemError()));
    return false;
  }
  *got = read;
  return true;
}

// MOVEFILE_WRITE_THROUGH returns only when the move is on disk.
bool MoveReplacing(const NativePath& from, const NativePath& to, std::string* reason) {
  const uint64_t deadline = NowMilliseconds() + kMoveWaitMilliseconds;
  unsigned pause = 1;
  while (true) {
    const DWORD through = flush_hook::Flushes() ? MOVEFILE_WRITE_THROUGH : 0;
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | through)) {
      return true;
    }
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
        NowMilliseconds() >= deadline) {
      Say(reason, Because(to, LastSystemError()));
      return false;
    }
    PauseMilliseconds(pause);
    if (pause < 20) pause *= 2;
  }
}

bool RemoveFileAt(const NativePath& path, std::string* reason) {
  if (DeleteFileW(path.c_str()) || NotFound(GetLastError())) return true;
  Say(reason, Because(path, LastSystemError()));
  return false;
}

bool CreateFoldersFor(const NativePath& path, std::string* reason) {
  NativePath folder = FolderOf(path);
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  if (folder.empty()) return true;
  const FileKind kind = KindOf(folder);
  if (kind == FileKind::kFolder) return true;
  // A root ("C:", "\\?\C:", "\\server\share") is there or not; it is never made.
  const NativePath above = FolderOf(folder);
  if (above.empty() || folder.back() == L':' || above == L"\\\\?\\" || above == L"\\\\") {
    Say(reason, Because(folder, "no such folder"));
    return false;
  }
  if (kind == FileKind::kMissing && !CreateFoldersFor(folder, reason)) return false;
  if (CreateDirectoryW(folder.c_str(), nullptr) ||
      (GetLastError() == ERROR_ALREADY_EXISTS && KindOf(folder) == FileKind::kFolder)) {
    return true;
  }
  Say(reason, Because(folder, kind == FileKind::kMissing ? LastSystemError() : "not a folder"));
  return false;
}

// RemoveDirectoryW would remove a link to a folder: only a folder itself is removed.
bool RemoveEmptyFolder(const NativePath& folder) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return false;
  }
  return RemoveDirectoryW(folder.c_str()) != 0;
}

// A move with MOVEFILE_WRITE_THROUGH is on disk when it returns: nothing is left to flush.
void FlushFolder(const NativePath&) {}

std::string NotAPlainFile(const NativePath& path) {
  if (path.empty()) return std::string();
  if (IsDevicePath(path)) return "a device";
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return NotFound(error) ? std::string() : LastSystemError();
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return "a link";
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "a folder";
  const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();  // gone meanwhile, or not ours to open
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  CloseHandle(file);
  return disk ? std::string() : "a device";
}

void ListFolderNames(const NativePath& folder, std::vector<NativePath>* names) {
  WIN32_FIND_DATAW found;
  const NativePath pattern = folder + L"*";
  const HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    names->push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

bool ChangedSinceWritten(const NativePath&, const NativePath&) { return true; }

// The probe shares every access, so that it never stops another writer's move over the same
// target; it neither truncates nor changes the file.
std::string WhyNotReplaceable(const NativePath& path) {
  std::string why;
  const FileKind kind = KindOf(path, nullptr, &why);
  if (kind == FileKind::kMissing) return std::string();
  if (kind == FileKind::kFolder) return "a folder";
  if (kind == FileKind::kOther) return why;
  // Another writer of the set may remove it meanwhile: a file gone is nothing against it.
  const HANDLE probe = CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    return NotFound(GetLastError()) ? std::string() : LastSystemError();
  }
  CloseHandle(probe);
  return std::string();
}

}  // namespace vantrel

#endif
