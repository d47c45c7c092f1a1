// One writer per output set at a time: a lock on "<folder>/<stem>.vlock", held from the first
// move of a set to its last and released by the system when the process dies. The lock file is
// removed when the lock is released, and a taker that finds it was removed meanwhile takes the
// new one, so that no two holders ever overlap and nothing is left in the folder after.
// Linux uses open-file-description locks, which Wine's LockFileEx honours both ways, of the
// byte file_lock.h names, through its gate (a waiting writer holds it, so that readers that come
// after it wait behind it).
#ifndef VANTREL_IO_STEM_LOCK_H
#define VANTREL_IO_STEM_LOCK_H

#include <string>

#include "io/failure.h"
#include "io/file_handle.h"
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
               bool* busy, FailureOut reason);
  // Takes it shared, as a reader of the set: any number of readers at once, and no writer
  // while one reads. False as Acquire; also when the lock file cannot be created (a folder that
  // takes no new file, where no writer can take the lock either).
  bool AcquireShared(const NativePath& folder, const NativePath& stem, unsigned waitMilliseconds,
                     bool* busy, FailureOut reason);
  // Gives the lock up; the last holder removes the lock file.
  void Release();
  bool held() const;

 private:
  FileHandle file_ = kNoFile;
  NativePath path_;
  bool shared_ = false;

  bool Take(const NativePath& folder, const NativePath& stem, bool shared,
            unsigned waitMilliseconds, bool* busy, FailureOut reason);
};

// Why the set's lock, record or a temporary stands in the way as something else than a file
// ("\"Hero.vlock\" is a folder, not a file of the set's replacement: remove it"); empty when it
// is a regular file or missing. A lock that is such a thing is refused at once, never waited on.
std::string WhyNotASetFile(const NativePath& path);

// How long a writer waits for another writer of the same set before it reports it busy.
constexpr unsigned kStemLockWaitMilliseconds = 30000;

}  // namespace vantrel

#endif
