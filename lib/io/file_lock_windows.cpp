// The lock of file_lock.h on Windows: LockFileEx of one byte, handles shared for every access.
#if defined(_WIN32)

#include <string.h>
#include <windows.h>

#include <vector>

#include "io/file_lock.h"
#include "io/file_ops.h"
#include "io/temp_name.h"

namespace vantrel {

namespace {
HANDLE H(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

// FileDispositionInfoEx (Windows 10 1709), which the headers name only for such a target.
const FILE_INFO_BY_HANDLE_CLASS kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

OVERLAPPED ByteAt(uint64_t offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// A file's own lock is the byte at kLockOffset (file_lock.h says why).
LockState TryLockHandle(HANDLE file, uint64_t offset, bool shared) {
  OVERLAPPED at = ByteAt(offset == kWholeFile ? kLockOffset : offset);
  const DWORD flags = (shared ? 0 : LOCKFILE_EXCLUSIVE_LOCK) | LOCKFILE_FAIL_IMMEDIATELY;
  if (LockFileEx(file, flags, 0, 1, 0, &at)) {
    return LockState::kTaken;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return LockState::kHeld;
  return LockState::kUnlocked;
}

void UnlockHandle(HANDLE file, uint64_t offset) {
  OVERLAPPED at = ByteAt(offset == kWholeFile ? kLockOffset : offset);
  UnlockFileEx(file, 0, 1, 0, &at);
}

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace

LockState TryLock(FileHandle file, uint64_t offset, bool shared) {
  return TryLockHandle(H(file), offset, shared);
}

void Unlock(FileHandle file, uint64_t offset) { UnlockHandle(H(file), offset); }

bool StillNamedBy(FileHandle of, const NativePath& path) {
  const HANDLE file = H(of);
  FILE_STANDARD_INFO standard;
  if (GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) &&
      standard.DeletePending) {
    return false;
  }
  // The name must still open to the same file: a remover moves the file aside before it marks
  // it (RemoveOpenFile), and a Linux process beside Wine removes the name itself.
  const HANDLE named = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const bool same = SameFile(file, named);
  CloseHandle(named);
  return same;
}

// The name of a file being removed: a temporary's name of the same target ("Hero.vlock" for
// the set's lock, "Hero.uasset" for a temporary of Hero.uasset, temp_name.h), so that it belongs
// to the same set and a sweep finds it if its remover is killed before it is gone. Moved through
// the handle: Wine then deletes the file under its new name when it goes (after a move by name it
// would delete whatever the old name names by then, and leave the file).
bool MoveAside(HANDLE file, const NativePath& path) {
  const NativePath folder = FolderOf(path), name = NameOf(path);
  for (unsigned int attempt = 0; attempt < 100; ++attempt) {
    const NativePath aside = folder + TemporaryNameOfSameTarget(name, GetCurrentProcessId(),
                                                                GetCurrentThreadId(), attempt);
    const size_t bytes = aside.size() * sizeof(wchar_t);
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + bytes);
    FILE_RENAME_INFO* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(bytes);
    memcpy(rename->FileName, aside.data(), bytes);
    if (SetFileInformationByHandle(file, FileRenameInfo, rename,
                                   static_cast<DWORD>(buffer.size()))) {
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

// The name must be gone before the handle and its lock go, so that a taker that finds the lock
// free finds the name gone too. POSIX semantics remove it at once. Without them (Wine, older
// Windows) a file marked for deletion keeps its name until its last handle closes, and under
// Wine it even opens by that name meanwhile, and the unlink on the Linux file system follows
// the lock's release: the file is first moved aside, under a temporary's name, then marked.
bool RemoveOpenFile(FileHandle of, const NativePath& path, FailureOut reason) {
  const HANDLE file = H(of);
  FILE_DISPOSITION_INFO_EX posix = {};
  posix.Flags = FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS;
  if (SetFileInformationByHandle(file, kDispositionInfoEx, &posix, sizeof posix)) return true;
  const bool aside = MoveAside(file, path);
  FILE_DISPOSITION_INFO classic = {};
  classic.DeleteFile = TRUE;
  if (SetFileInformationByHandle(file, FileDispositionInfo, &classic, sizeof classic)) return true;
  reason.Set(SystemFailure(path));
  return aside;
}

FileHandle OpenForLock(const NativePath& path) {
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, share, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    file = CreateFileW(path.c_str(), GENERIC_READ | DELETE, share, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  }
  if (file != INVALID_HANDLE_VALUE && GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return kNoFile;
  }
  return reinterpret_cast<FileHandle>(file);
}

void PauseMilliseconds(unsigned milliseconds) { Sleep(milliseconds); }

uint64_t NowMilliseconds() { return GetTickCount64(); }

}  // namespace vantrel

#endif
