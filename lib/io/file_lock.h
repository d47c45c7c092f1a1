// The lock that tells a live holder of a file from a dead one, private to io/ (temp_file,
// stem_lock): an exclusive lock on an open file that the system releases when its holder's
// last handle of it closes, also when the process is killed.
//
// Linux takes an open-file-description lock (fcntl F_OFD_SETLK, a write lock of the whole
// file; a read lock of a file that opens for reading only, which still excludes every write
// lock). Windows takes LockFileEx on one byte far beyond any file's end (kLockOffset), so that
// the lock stops no read or write of the file's bytes (Windows' locks are mandatory) while it
// still overlaps the Linux lock of the whole file: under Wine the server holds a POSIX lock of
// the same range on the Linux file, which an OFD lock and a Wine lock both honour, both ways.
// Locks of two handles (or two open file descriptions) exclude each other also within one
// process, so a sweep never takes its own process's live files for dead ones.
#ifndef VANTREL_IO_FILE_LOCK_H
#define VANTREL_IO_FILE_LOCK_H

#include <stdint.h>

#include <string>

#include "io/failure.h"
#include "io/file_handle.h"
#include "io/native_path.h"

namespace vantrel {

// Windows: the locked byte (2^62), within the Linux file offsets that Wine maps its locks to.
constexpr uint64_t kLockOffset = uint64_t(1) << 62;

enum class LockState {
  kTaken,     // the lock is this handle's
  kHeld,      // another handle holds it
  kUnlocked,  // the file system takes no lock (the handle holds none, nothing excludes it)
};

// Takes the lock of the open file, waiting up to waitMilliseconds (polled) while another
// handle holds it.
LockState LockOpenFile(FileHandle file, unsigned waitMilliseconds);

// The set's lock (stem_lock.h) is one byte, kLockOffset, on Linux as on Windows: within the
// whole-file lock of older writers on Linux, and the very byte Wine locks for a Windows writer.
// The byte behind it is its gate, which a writer holds while it waits for the lock, so that
// readers coming after the writer wait behind it instead of keeping it out for good.
constexpr uint64_t kGateOffset = kLockOffset + 1;

// The lock of the one byte at offset, shared (any number of handles at once, and none
// exclusively meanwhile) or exclusive, waiting up to waitMilliseconds (polled).
LockState LockByte(FileHandle file, uint64_t offset, bool shared, unsigned waitMilliseconds);

// Gives up the handle's lock of the byte at offset; the file stays open.
void UnlockByte(FileHandle file, uint64_t offset);

// True when path still names the file open as file: it was not removed, nor replaced by
// another file under the same name, since it was opened (Windows: nor marked for deletion).
bool StillNamedBy(FileHandle file, const NativePath& path);

// Removes the open file's name path, the file being the one open as file (Windows: through the
// handle, which needs delete access, with the name gone at once where the file system can).
bool RemoveOpenFile(FileHandle file, const NativePath& path, FailureOut reason);

// Opens an existing file for its lock (read and write where allowed, read otherwise; on
// Windows sharing every access, with delete access); NoFile() when it cannot be.
FileHandle OpenForLock(const NativePath& path);

// Sleeps about milliseconds (the polls of a wait).
void PauseMilliseconds(unsigned milliseconds);

// Milliseconds of a clock that only goes forward.
uint64_t NowMilliseconds();

// The system's part (file_lock_posix.cpp, file_lock_windows.cpp): one try, never waiting, of
// the lock of the byte at offset or, at kWholeFile, of the open file's own lock (Linux: the whole
// file; Windows: the byte at kLockOffset), and its release.
constexpr uint64_t kWholeFile = UINT64_MAX;
LockState TryLock(FileHandle file, uint64_t offset, bool shared);
void Unlock(FileHandle file, uint64_t offset);

}  // namespace vantrel

#endif
