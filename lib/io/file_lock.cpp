// The lock of file_lock.h, the same on every system: a wait polls the system's one try
// (file_lock_posix.cpp, file_lock_windows.cpp).
#include "io/file_lock.h"

namespace vantrel {

namespace {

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

}  // namespace vantrel
