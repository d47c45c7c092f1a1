// A temporary file beside its target, named "<target>.<process>-<thread>-<n>.vtmp" or, where
// that would be too long a name, in a shortened form (temp_name.h), created new and locked for
// as long as it is open (file_lock.h), so that a sweep anywhere (another process, another pid
// namespace, Windows under Wine or Linux beside it) can tell a live writer's temporary from one
// a dead writer left: only the latter's lock can be taken. The holder removes it unless it was
// moved over its target; the destructor does so too.
#ifndef VANTREL_IO_TEMP_FILE_H
#define VANTREL_IO_TEMP_FILE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "io/failure.h"
#include "io/file_handle.h"
#include "io/native_path.h"
#include "io/temp_name.h"

namespace vantrel {

class TempFile {
 public:
  TempFile() = default;
  ~TempFile();  // removes the temporary unless it was moved
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&& other) noexcept;

  // Creates the temporary of target, locked. False with a reason when it cannot be created.
  // Each that fails gives its failure (io/failure.h), the system's code with it.
  bool Create(const NativePath& target, FailureOut reason);
  // Appends bytes (through the size hook of the tests, io/size_hook.h).
  bool Write(const char* bytes, uint64_t count, FailureOut reason);
  // Appends the whole regular file at source (the kernel's copy where it has one).
  bool CopyFrom(const NativePath& source, FailureOut reason);
  // Flushes the bytes to disk.
  bool Flush(FailureOut reason);
  // Moves the temporary over its target in one step, durably; the file stays open and locked
  // until Close. False with a reason when the move fails (the temporary is then still there).
  bool MoveOverTarget(FailureOut reason);
  // Removes the temporary (unless moved) and closes it.
  void Discard();
  // Closes it; a temporary not moved is removed.
  void Close();
  // Closes it and leaves it on disk, moved or not: an intent record names it, and finishing
  // that record moves it (its lock goes, so that the finisher may move it at once).
  void Leave();

  bool open() const;
  bool moved() const { return moved_; }
  const NativePath& path() const { return path_; }
  const NativePath& target() const { return target_; }

 private:
  FileHandle file_ = kNoFile;
  NativePath path_;
  NativePath target_;
  bool moved_ = false;
};

// Removes, in folder (with its trailing separator, or empty for the current folder), the
// temporaries of the set named stem (IsTemporaryOfSet, with the names of the set's files found
// in the folder) whose lock can be taken: their writer is gone. Names that hold this process's
// number are passed over (the process's live temporaries are locked anyway; what it passes over
// is only ever a dead writer's file, which another process's sweep removes). Linear in the
// folder's entries (and, for each name of the shortened form, in the set's names).
void SweepTemporaries(const NativePath& folder, const NativePath& stem);

// True when name is a temporary's name of a file of the set named stem: stem plus one extension
// ("Hero.uasset"), or such a name plus ".bak" (its backup), stem compared as the file system
// compares. A regular name says its target. A shortened one cannot, and is a temporary of the
// set only when it is one (IsTemporaryOf) of a name of the set known here: stem with each
// extension a set's writers give their files (.uasset .umap .uexp .ubulk .uptnl, the record's
// .vset, the lock's .vlock) and each of those with ".bak", or one of names (the set's files
// found beside it, in its folder or in its record) and their backups. A shortened temporary of
// another name is never taken for the set's: it holds that name's hash.
bool IsTemporaryOfSet(const NativePath& name, const NativePath& stem,
                      const std::vector<NativePath>& names);

// This process's and this thread's numbers, the first two of a temporary's suffix (temp_name.h);
// the system's part (file_ops_posix.cpp, file_ops_windows.cpp).
unsigned long ProcessNumber();
unsigned long ThreadNumber();

}  // namespace vantrel

#endif
