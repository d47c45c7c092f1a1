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

namespace vantrel {

namespace {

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

bool StemLock::held() const { return file_ != kNoFile; }

std::string WhyNotASetFile(const NativePath& path) {
  const std::string what = NotAPlainFile(path);
  if (what.empty()) return what;
  return "\"" + Utf8FromNative(path) + "\" is " + what +
         ", not a file of the set's replacement: remove it";
}

bool StemLock::Acquire(const NativePath& folder, const NativePath& stem, unsigned waitMilliseconds,
                       bool* busy, FailureOut reason) {
  return Take(folder, stem, false, waitMilliseconds, busy, reason);
}

bool StemLock::AcquireShared(const NativePath& folder, const NativePath& stem,
                             unsigned waitMilliseconds, bool* busy, FailureOut reason) {
  return Take(folder, stem, true, waitMilliseconds, busy, reason);
}

bool StemLock::Take(const NativePath& folder, const NativePath& stem, bool shared,
                    unsigned waitMilliseconds, bool* busy, FailureOut reason) {
  Release();
  if (busy != nullptr) *busy = false;
  const NativePath path = Append(folder + stem, ".vlock");
  const std::string wrong = WhyNotASetFile(path);
  if (!wrong.empty()) {
    reason.Set(PlainFailure(NativePath(), wrong));
    return false;
  }
  const uint64_t deadline = NowMilliseconds() + waitMilliseconds;
  unsigned pause = 1, late = 0;
  while (true) {
    const uint64_t now = NowMilliseconds();
    const unsigned left = now < deadline ? static_cast<unsigned>(deadline - now) : 0;
    bool retry = false;
    IoFailure failure;
    const FileHandle file = OpenOrCreateFile(path, &retry, &failure);
    if (file == kNoFile) {
      if (!retry || left == 0) {
        const std::string kind = WhyNotASetFile(path);
        reason.Set(!kind.empty() ? PlainFailure(NativePath(), kind) : failure);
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
      reason.Set(PlainFailure(path, "held by another writer"));
      return false;
    }
    // A file system that takes no lock leaves the set unguarded, as it was before locks.
    if (StillNamedBy(file, path)) {
      file_ = file;
      path_ = path;
      shared_ = shared;
      return true;
    }
    CloseFile(file);  // the holder before removed it: the name's file now is tried
    if (NowMilliseconds() >= deadline && ++late > kLateAttempts) {
      reason.Set(PlainFailure(path, "removed each time it was locked"));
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
  const FileHandle file = file_;
  file_ = kNoFile;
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
