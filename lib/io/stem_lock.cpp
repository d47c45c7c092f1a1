// The set's lock (stem_lock.h). A taker opens (or creates) "<stem>.vlock", waits for its lock
// (file_lock.h) and then checks that the name still names the file it locked: a holder removes
// the name before its lock goes (Linux: unlink, then close; Windows: the name removed through
// the handle, with POSIX semantics or moved aside first), so a taker that waited on the old
// file finds it unnamed and starts again with the file now at the name. Two holders thus
// always hold the lock of the one file the name names, and never at once.
//
// Windows: a file marked for deletion may not open by its name until its last handle goes
// (ERROR_ACCESS_DENIED); a taker tries again until its wait is over.
#include "io/stem_lock.h"

#include "io/file_lock.h"
#include "io/file_ops.h"
#include "io/file_status.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel {

namespace {

// Opens the lock file, creating it when it is not there; NoFile() with the reason in the
// system's error state when it cannot be opened, *retry when another holder's removal is in
// the way.
FileHandle OpenOrCreate(const NativePath& path, bool* retry) {
  *retry = false;
#if defined(_WIN32)
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    *retry = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    return NoFile();
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    SetLastError(ERROR_INVALID_FUNCTION);
    return NoFile();
  }
  return file;
#else
  const int fd =
      open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666);
  if (fd < 0) return NoFile();
  // The open file's type, not the name's: the name may be gone already (its holder released).
  struct stat info;
  if (!StatOpenFile(fd, &info) || !S_ISREG(info.st_mode)) {
    close(fd);
    errno = EINVAL;
    return NoFile();
  }
  return fd;
#endif
}

// The lock through its gate (file_lock.h): the gate first, exclusively for a writer, shared for
// a reader, then the lock itself, then the gate is given up. A writer waiting for readers to
// leave thus holds the gate, and readers that come meanwhile wait behind it.
LockState TakeGateAndLock(FileHandle file, bool shared, unsigned waitMilliseconds) {
  const uint64_t deadline = NowMilliseconds() + waitMilliseconds;
  const LockState gate = LockByte(file, kGateOffset, shared, waitMilliseconds);
  if (gate == LockState::kHeld) return gate;
  const uint64_t now = NowMilliseconds();
  const unsigned left = now < deadline ? static_cast<unsigned>(deadline - now) : 0;
  const LockState lock = LockByte(file, kLockOffset, shared, left);
  if (gate == LockState::kTaken) UnlockByte(file, kGateOffset);
  return lock;
}

// Takes past the wait, of a name whose file was removed each time it was locked.
constexpr unsigned kLateAttempts = 100;

}  // namespace

StemLock::~StemLock() { Release(); }

bool StemLock::held() const {
#if defined(_WIN32)
  return handle_ != nullptr;
#else
  return fd_ >= 0;
#endif
}

std::string WhyNotASetFile(const NativePath& path) {
  const std::string what = NotAPlainFile(path);
  if (what.empty()) return what;
  return "\"" + Utf8FromNative(path) + "\" is " + what +
         ", not a file of the set's replacement: remove it";
}

bool StemLock::Acquire(const NativePath& folder, const NativePath& stem, unsigned waitMilliseconds,
                       bool* busy, std::string* reason) {
  return Take(folder, stem, false, waitMilliseconds, busy, reason);
}

bool StemLock::AcquireShared(const NativePath& folder, const NativePath& stem,
                             unsigned waitMilliseconds, bool* busy, std::string* reason) {
  return Take(folder, stem, true, waitMilliseconds, busy, reason);
}

bool StemLock::Take(const NativePath& folder, const NativePath& stem, bool shared,
                    unsigned waitMilliseconds, bool* busy, std::string* reason) {
  Release();
  if (busy != nullptr) *busy = false;
  const NativePath path = Append(folder + stem, ".vlock");
  const std::string wrong = WhyNotASetFile(path);
  if (!wrong.empty()) {
    if (reason != nullptr) *reason = wrong;
    return false;
  }
  const uint64_t deadline = NowMilliseconds() + waitMilliseconds;
  unsigned pause = 1, late = 0;
  while (true) {
    const uint64_t now = NowMilliseconds();
    const unsigned left = now < deadline ? static_cast<unsigned>(deadline - now) : 0;
    bool retry = false;
    const FileHandle file = OpenOrCreate(path, &retry);
    if (file == NoFile()) {
      if (!retry || left == 0) {
        const std::string error = LastSystemError();
        const std::string kind = WhyNotASetFile(path);
        if (reason != nullptr) *reason = !kind.empty() ? kind : Utf8FromNative(path) + ": " + error;
        return false;
      }
      PauseMilliseconds(pause);
      if (pause < 20) pause *= 2;
      continue;
    }
    const LockState state = TakeGateAndLock(file, shared, left);
    if (state == LockState::kHeld) {
      CloseFile(file);
      if (busy != nullptr) *busy = true;
      if (reason != nullptr) *reason = Utf8FromNative(path) + ": held by another writer";
      return false;
    }
    // A file system that takes no lock leaves the set unguarded, as it was before locks.
    if (StillNamedBy(file, path)) {
#if defined(_WIN32)
      handle_ = file;
#else
      fd_ = file;
#endif
      path_ = path;
      shared_ = shared;
      return true;
    }
    CloseFile(file);  // the holder before removed it: the name's file now is tried
    if (NowMilliseconds() >= deadline && ++late > kLateAttempts) {
      if (reason != nullptr) *reason = Utf8FromNative(path) + ": removed each time it was locked";
      return false;
    }
  }
}

// A reader gives its shared lock up first and removes the file only when it can then take the
// gate and the lock alone: another reader still holds the lock otherwise (and removes the file
// when it goes), or a writer took it or waits for it at the gate (and removes it when it is
// done).
void StemLock::Release() {
  if (!held()) return;
#if defined(_WIN32)
  const FileHandle file = handle_;
  handle_ = nullptr;
#else
  const FileHandle file = fd_;
  fd_ = -1;
#endif
  bool alone = true;
  if (shared_) {
    UnlockByte(file, kLockOffset);
    alone = LockByte(file, kGateOffset, false, 0) == LockState::kTaken &&
            LockByte(file, kLockOffset, false, 0) == LockState::kTaken && StillNamedBy(file, path_);
  }
  if (alone) RemoveOpenFile(file, path_, nullptr);
  CloseFile(file);
  path_.clear();
  shared_ = false;
}

}  // namespace vantrel
