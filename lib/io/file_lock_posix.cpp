// The lock of file_lock.h on Linux and other POSIX systems: open-file-description locks.
#if !defined(_WIN32)

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "io/file_lock.h"
#include "io/file_ops.h"
#include "io/file_status.h"

namespace vantrel {

namespace {

// The range: the whole file, or one byte.
struct flock RangeOf(uint64_t offset, short type) {
  struct flock range = {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = offset == kWholeFile ? 0 : static_cast<off_t>(offset);
  range.l_len = offset == kWholeFile ? 0 : 1;
  return range;
}

}  // namespace

// A write lock where the file is open for writing and the lock is not shared, a read lock
// otherwise: either excludes the other holders' write locks.
LockState TryLock(FileHandle file, uint64_t offset, bool shared) {
  const int fd = static_cast<int>(file);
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

void Unlock(FileHandle file, uint64_t offset) {
  const int fd = static_cast<int>(file);
  struct flock range = RangeOf(offset, F_UNLCK);
  while (fcntl(fd, F_OFD_SETLK, &range) != 0 && errno == EINTR) {
  }
}

bool StillNamedBy(FileHandle file, const NativePath& path) {
  struct stat open, named;
  return StatOpenFile(static_cast<int>(file), &open) && open.st_nlink > 0 &&
         StatName(path.c_str(), &named) && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

bool RemoveOpenFile(FileHandle, const NativePath& path, FailureOut reason) {
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  reason.Set(SystemFailure(path));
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

}  // namespace vantrel

#endif
