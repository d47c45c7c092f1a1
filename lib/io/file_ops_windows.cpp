// File operations on Windows: wide paths (native_path.h), every access shared, so that no
// operation here stops another process's use of the same file.
#if defined(_WIN32)

#include <windows.h>

#include "base/utf.h"
#include "io/file_lock.h"
#include "io/file_ops.h"
#include "io/error_hook.h"
#include "io/file_handle.h"
#include "io/flush_hook.h"
#include "io/temp_file.h"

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

HANDLE H(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

IoFailureKind KindOfSystemError(long code) {
  switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return IoFailureKind::kDiskFull;
    case ERROR_ACCESS_DENIED: return IoFailureKind::kPermissionDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return IoFailureKind::kBusy;
    default: return IoFailureKind::kOther;
  }
}

IoFailure SystemFailure(const NativePath& path) {
  const DWORD code = GetLastError();
  IoFailure failure;
  failure.path = path;
  failure.why = LastSystemError();
  failure.code = static_cast<long>(code);
  failure.kind = KindOfSystemError(failure.code);
  SetLastError(code);
  return failure;
}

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

FileKind KindOf(const NativePath& path, uint64_t* size, FailureOut reason) {
  if (path.empty()) return FileKind::kMissing;
  if (IsDevicePath(path)) {
    reason.Set(PlainFailure(NativePath(), "a device"));
    return FileKind::kOther;
  }
  // Opened for its attributes only, through links; a folder opens with backup semantics. Not
  // found to open yet named by the time its attributes are read: another writer moved a file
  // in meanwhile, and it is looked at again.
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int look = 0; file == INVALID_HANDLE_VALUE; ++look) {
    file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) break;
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (NotFound(error) && attributes == INVALID_FILE_ATTRIBUTES) return FileKind::kMissing;
    const bool link =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (NotFound(error) && !link && look < 3) continue;
    if (NotFound(error) && link) {
      reason.Set(PlainFailure(NativePath(), "a link that leads nowhere"));
    } else {
      SetLastError(error);
      reason.Set(SystemFailure(NativePath()));
    }
    return FileKind::kOther;
  }
  FileKind kind = FileKind::kOther;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) != FILE_TYPE_DISK) {
    reason.Set(PlainFailure(NativePath(), "a device"));
  } else if (!GetFileInformationByHandle(file, &info)) {
    reason.Set(SystemFailure(NativePath()));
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

RegularFile::~RegularFile() { CloseFile(file_); }

// Only a file on disk has a size and bytes to read; a pipe, a console or a device has neither,
// and a folder does not open without backup semantics.
bool RegularFile::Open(const NativePath& path, FailureOut reason) {
  CloseFile(file_);
  file_ = kNoFile;
  path_ = path;
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool folder =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    SetLastError(error);
    reason.Set(folder ? PlainFailure(path, "a folder") : SystemFailure(path));
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER size;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !GetFileSizeEx(file, &size) ||
      size.QuadPart < 0) {
    reason.Set(PlainFailure(
        path, GetFileType(file) != FILE_TYPE_DISK ? "a device" : "not a regular file"));
    CloseHandle(file);
    return false;
  }
  file_ = reinterpret_cast<FileHandle>(file);
  size_ = static_cast<uint64_t>(size.QuadPart);
  return true;
}

bool RegularFile::ReadSome(uint64_t offset, char* bytes, uint64_t count, uint64_t* got,
                           FailureOut reason) {
  const DWORD chunk = count < 0x40000000u ? static_cast<DWORD>(count) : 0x40000000u;
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  if (!ReadFile(H(file_), bytes, chunk, &read, &at)) {
    if (GetLastError() == ERROR_HANDLE_EOF) {
      *got = 0;
      return true;
    }
    reason.Set(SystemFailure(path_));
    return false;
  }
  *got = read;
  return true;
}

// MOVEFILE_WRITE_THROUGH returns only when the move is on disk.
bool MoveReplacing(const NativePath& from, const NativePath& to, FailureOut reason) {
  const uint64_t deadline = NowMilliseconds() + kMoveWaitMilliseconds;
  unsigned pause = 1;
  while (true) {
    const DWORD through = flush_hook::Flushes() ? MOVEFILE_WRITE_THROUGH : 0;
    if (!error_hook::Fails(error_hook::Point::kMove) &&
        MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | through)) {
      return true;
    }
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
        NowMilliseconds() >= deadline) {
      SetLastError(error);
      reason.Set(SystemFailure(to));
      return false;
    }
    PauseMilliseconds(pause);
    if (pause < 20) pause *= 2;
  }
}

bool RemoveFileAt(const NativePath& path, FailureOut reason) {
  if (DeleteFileW(path.c_str()) || NotFound(GetLastError())) return true;
  reason.Set(SystemFailure(path));
  return false;
}

bool CreateFoldersFor(const NativePath& path, FailureOut reason) {
  NativePath folder = FolderOf(path);
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  if (folder.empty()) return true;
  const FileKind kind = KindOf(folder);
  if (kind == FileKind::kFolder) return true;
  // A root ("C:", "\\?\C:", "\\server\share") is there or not; it is never made.
  const NativePath above = FolderOf(folder);
  if (above.empty() || folder.back() == L':' || above == L"\\\\?\\" || above == L"\\\\") {
    reason.Set(PlainFailure(folder, "no such folder"));
    return false;
  }
  if (kind == FileKind::kMissing && !CreateFoldersFor(folder, reason)) return false;
  if (CreateDirectoryW(folder.c_str(), nullptr) ||
      (GetLastError() == ERROR_ALREADY_EXISTS && KindOf(folder) == FileKind::kFolder)) {
    return true;
  }
  reason.Set(kind == FileKind::kMissing ? SystemFailure(folder)
                                        : PlainFailure(folder, "not a folder"));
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
bool Replaceable(const NativePath& path, IoFailure* against) {
  IoFailure why;
  const FileKind kind = KindOf(path, nullptr, &why);
  if (kind == FileKind::kMissing) return true;
  if (kind != FileKind::kRegular) {
    *against = kind == FileKind::kFolder ? PlainFailure(path, "a folder") : why;
    against->path = path;
    return false;
  }
  // Another writer of the set may remove it meanwhile: a file gone is nothing against it.
  const HANDLE probe = error_hook::Fails(error_hook::Point::kProbe)
                           ? INVALID_HANDLE_VALUE
                           : CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    if (NotFound(GetLastError())) return true;
    *against = SystemFailure(path);
    return false;
  }
  CloseHandle(probe);
  return true;
}

// The open file's part, for the classes that hold a FileHandle (file_handle.h).

// Shares every access (temp_file.cpp says why); FILE_FLAG_OPEN_REPARSE_POINT: a link that took
// the name is never followed.
FileHandle CreateNewFile(const NativePath& path, bool* taken, FailureOut failure) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll, nullptr,
                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file != INVALID_HANDLE_VALUE) return reinterpret_cast<FileHandle>(file);
  const DWORD error = GetLastError();
  *taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
  if (!*taken) failure.Set(SystemFailure(path));
  return kNoFile;
}

FileHandle OpenOrCreateFile(const NativePath& path, bool* retry, FailureOut failure) {
  *retry = false;
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    *retry = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    failure.Set(SystemFailure(path));
    return kNoFile;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    SetLastError(ERROR_INVALID_FUNCTION);
    failure.Set(SystemFailure(path));
    return kNoFile;
  }
  return reinterpret_cast<FileHandle>(file);
}

bool WriteAllTo(FileHandle file, const char* bytes, unsigned int count, const NativePath& path,
                FailureOut failure) {
  while (count > 0) {
    const DWORD chunk = count < 0x40000000u ? count : 0x40000000u;
    DWORD written = 0;
    if (error_hook::Fails(error_hook::Point::kWrite) ||
        !WriteFile(H(file), bytes, chunk, &written, nullptr) || written == 0) {
      failure.Set(SystemFailure(path));
      return false;
    }
    bytes += written;
    count -= written;
  }
  return true;
}

// The file is not marked sparse: the skipped bytes are a hole where the file system makes one
// (under Wine, on the Linux file system beneath).
bool WriteHoleTo(FileHandle file, unsigned int count, const NativePath& path, FailureOut failure) {
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(count) - 1;
  if (SetFilePointerEx(H(file), distance, nullptr, FILE_CURRENT) == 0) {
    failure.Set(SystemFailure(path));
    return false;
  }
  return WriteAllTo(file, "", 1, path, failure);
}

// Windows has no kernel copy between two open files: the caller copies.
bool KernelCopy(FileHandle, FileHandle, uint64_t, bool* fallBack, const NativePath&, FailureOut) {
  *fallBack = true;
  return false;
}

bool FlushFile(FileHandle file, const NativePath& path, FailureOut failure) {
  if (error_hook::Fails(error_hook::Point::kFlush) || FlushFileBuffers(H(file)) == 0) {
    failure.Set(SystemFailure(path));
    return false;
  }
  return true;
}

void CloseFile(FileHandle file) {
  if (file != kNoFile) CloseHandle(H(file));
}

unsigned long ProcessNumber() { return GetCurrentProcessId(); }
unsigned long ThreadNumber() { return GetCurrentThreadId(); }

}  // namespace vantrel

#endif
