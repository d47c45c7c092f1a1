// One writer per output set at a time: a lock on "<folder>/<stem>.vlock", held from the first
// move of a set to its last and released by the system when the process dies. The lock file is
// removed when the lock is released, and a taker that finds it was removed meanwhile takes the
// new one, so that no two holders ever overlap and nothing is left in the folder after.
// Linux uses open-file-description locks, which Wine's LockFileEx honours both ways.
#ifndef VANTREL_IO_STEM_LOCK_H
#define VANTREL_IO_STEM_LOCK_H

#include <string>

#include "io/native_path.h"

namespace vantrel {

class StemLock {
 public:
  StemLock() = default;
  ~StemLock();  // releases
  StemLock(const StemLock&) = delete;
  StemLock& operator=(const StemLock&) = delete;

  // Takes the lock of the set named stem in folder, waiting up to waitMilliseconds for another
  // holder. False with a reason when it is still held then (*busy true) or cannot be created.
  bool Acquire(const NativePath& folder, const NativePath& stem, unsigned waitMilliseconds,
               bool* busy, std::string* reason);
  void Release();
  bool held() const;

 private:
#if defined(_WIN32)
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
  NativePath path_;
};

// How long a writer waits for another writer of the same set before it reports it busy.
constexpr unsigned kStemLockWaitMilliseconds = 30000;

}  // namespace vantrel

#endif
