#include "io/file_lock.h"

#include "io/file_ops.h"
#include "io/file_status.h"
#include "io/temp_name.h"

#if defined(_WIN32)
#include <string.h>
#include <windows.h>

#include <vector>
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif

namespace vantrel {

namespace {

// Not an offset: the lock of the whole file (Linux), or of the byte at kLockOffset (Windows).
constexpr uint64_t kWholeFile = UINT64_MAX;

#if defined(_WIN32)

// FileDispositionInfoEx (Windows 10 1709), which the headers name only for such a target.
const FILE_INFO_BY_HANDLE_CLASS kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

OVERLAPPED ByteAt(uint64_t offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// A file's own lock is the byte at kLockOffset (file_lock.h says why).
LockState TryLock(HANDLE file, uint64_t offset, bool shared) {
  OVERLAPPED at = ByteAt(offset == kWholeFile ? kLockOffset : offset);
  const DWORD flags = (shared ? 0 : LOCKFILE_EXCLUSIVE_LOCK) | LOCKFILE_FAIL_IMMEDIATELY;
  if (LockFileEx(file, flags, 0, 1, 0, &at)) {
    return LockState::kTaken;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return LockState::kHeld;
  return LockState::kUnlocked;
}

void Unlock(HANDLE file, uint64_t offset) {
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

#else

// The range: the whole file, or one byte.
struct flock RangeOf(uint64_t offset, short type) {
  struct flock range = {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = offset == kWholeFile ? 0 : static_cast<off_t>(offset);
  range.l_len = offset == kWholeFile ? 0 : 1;
  return range;
}

// A write lock where the file is open for writing and the lock is not shared, a read lock
// otherwise: either excludes the other holders' write locks.
LockState TryLock(int fd, uint64_t offset, bool shared) {
  const int mode = fcntl(fd, F_GETFL);
  struct flock range =
      RangeOf(offset, shared || (mode >= 0 && (mode & O_ACCMODE) == O_RDONLY) ? F_RDLCK : F_WRLCK);
  while (true) {
    if (fcntl(fd, F_OFD_SETLK, &range) == 0) return LockState::kTaken;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return LockState::kHeld;
    return LockState::kUnlocked;
  }
}

void Unlock(int fd, uint64_t offset) {
  struct flock range = RangeOf(offset, F_UNLCK);
  while (fcntl(fd, F_OFD_SETLK, &range) != 0 && errno == EINTR) {
  }
}

#endif

LockState Lock(FileHandle file, uint64_t offset, bool shared, unsigned waitMilliseconds) {
  LockState state = TryLock(file, offset, shared);
  if (state != LockState::kHeld || waitMilliseconds == 0) return state;
  const uint64_t deadline = NowMilliseconds() + waitMilliseconds;
  unsigned pause = 1;
  while (state == LockState::kHeld && NowMilliseconds() < deadline) {
    PauseMilliseconds(pause);
    if (pause < 20) pause *= 2;
    state = TryLock(file, offset, shared);
  }
  return state;
}

}  // namespace

LockState LockOpenFile(FileHandle file, unsigned waitMilliseconds) {
  return Lock(file, kWholeFile, false, waitMilliseconds);
}

LockState LockByte(FileHandle file, uint64_t offset, bool shared, unsigned waitMilliseconds) {
  return Lock(file, offset, shared, waitMilliseconds);
}

void UnlockByte(FileHandle file, uint64_t offset) { Unlock(file, offset); }

#if defined(_WIN32)

bool StillNamedBy(FileHandle file, const NativePath& path) {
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
bool RemoveOpenFile(FileHandle file, const NativePath& path, std::string* reason) {
  FILE_DISPOSITION_INFO_EX posix = {};
  posix.Flags = FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS;
  if (SetFileInformationByHandle(file, kDispositionInfoEx, &posix, sizeof posix)) return true;
  const bool aside = MoveAside(file, path);
  FILE_DISPOSITION_INFO classic = {};
  classic.DeleteFile = TRUE;
  if (SetFileInformationByHandle(file, FileDispositionInfo, &classic, sizeof classic)) return true;
  if (reason != nullptr) *reason = Utf8FromNative(path) + ": " + LastSystemError();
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
    return NoFile();
  }
  return file;
}

void CloseFile(FileHandle file) {
  if (file != NoFile()) CloseHandle(file);
}

void PauseMilliseconds(unsigned milliseconds) { Sleep(milliseconds); }

uint64_t NowMilliseconds() { return GetTickCount64(); }

#else

bool StillNamedBy(FileHandle file, const NativePath& path) {
  struct stat open, named;
  return StatOpenFile(file, &open) && open.st_nlink > 0 && StatName(path.c_str(), &named) &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool RemoveOpenFile(FileHandle, const NativePath& path, std::string* reason) {
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  if (reason != nullptr) *reason = path + ": " + LastSystemError();
  return false;
}

// O_NONBLOCK: a FIFO that took the name's place is never waited on; the type is checked after.
FileHandle OpenForLock(const NativePath& path) {
  const int flags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
  int fd = open(path.c_str(), O_RDWR | flags);
  if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_RDONLY | flags);
  if (fd < 0) return NoFile();
  struct stat info;
  if (!StatOpenFile(fd, &info) || !S_ISREG(info.st_mode)) {
    close(fd);
    return NoFile();
  }
  return fd;
}

void CloseFile(FileHandle file) {
  if (file >= 0) close(file);
}

void PauseMilliseconds(unsigned milliseconds) {
  struct timespec pause;
  pause.tv_sec = milliseconds / 1000;
  pause.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

uint64_t NowMilliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

#endif

}  // namespace vantrel
