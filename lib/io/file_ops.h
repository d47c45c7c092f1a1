// What a path is, and the few file operations that act on whole files: reading one that must
// be a regular file, moving one over another durably, removing, creating folders, keeping a
// copy. Each that fails gives its failure (io/failure.h): the file, why in words (UTF-8), the
// system's code.
#ifndef VANTREL_IO_FILE_OPS_H
#define VANTREL_IO_FILE_OPS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "io/failure.h"
#include "io/file_handle.h"
#include "io/native_path.h"

namespace vantrel {

enum class FileKind {
  kMissing,  // nothing at the path
  kRegular,  // a regular file (through links)
  kFolder,   // a folder (through links)
  kOther,    // a FIFO, device, socket, a link that leads nowhere, or anything unreadable
};

// What is at path; *size is a regular file's size. *reason says what kOther is ("a FIFO",
// "a link that leads nowhere", the system's error) when reason is given.
FileKind KindOf(const NativePath& path, uint64_t* size = nullptr, FailureOut reason = nullptr);

// A regular file open for reading, closed with the object. Opened so that no FIFO or device
// blocks or acts (Linux: O_NONBLOCK, the type checked on the open file; Windows: a file on disk
// only, not a folder).
class RegularFile {
 public:
  RegularFile() = default;
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // False with a reason (the path and why) when path cannot be opened or is not a regular file.
  bool Open(const NativePath& path, FailureOut reason);
  // The size at the open.
  uint64_t size() const { return size_; }
  // Reads exactly count bytes from offset; false when fewer could be read.
  bool ReadAt(uint64_t offset, char* bytes, uint64_t count, FailureOut reason);
  // Reads up to count bytes from offset into *got (0 at the end).
  bool ReadSome(uint64_t offset, char* bytes, uint64_t count, uint64_t* got, FailureOut reason);
  FileHandle handle() const { return file_; }

 private:
  FileHandle file_ = kNoFile;
  NativePath path_;
  uint64_t size_ = 0;
};

// The whole regular file (never opening a FIFO or device so that it blocks or acts): false
// with a reason when it is not a regular file, larger than maxSize, or cannot be read whole.
bool ReadRegularFile(const NativePath& path, uint64_t maxSize, std::vector<char>* bytes,
                     FailureOut reason);

// Up to count bytes from offset (fewer at the end) of a regular file.
bool ReadFileRange(const NativePath& path, uint64_t offset, size_t count, std::vector<char>* bytes,
                   FailureOut reason);

// Moves from over to in one step (to may exist, it is replaced) and makes the move durable
// (the folder flushed). On Windows a target another handle holds open is retried briefly.
bool MoveReplacing(const NativePath& from, const NativePath& to, FailureOut reason);

// Removes a file; true when it is gone (or was never there).
bool RemoveFileAt(const NativePath& path, FailureOut reason = nullptr);

// Creates every missing folder of path's folder part; true when the folder exists after.
bool CreateFoldersFor(const NativePath& path, FailureOut reason);

// Removes the folder if it is empty (never a link or a file standing there); true when it did.
bool RemoveEmptyFolder(const NativePath& folder);

// Flushes a folder's entries to disk (a no-op where the system has none to flush).
void FlushFolder(const NativePath& folder);

// Whether a file could be written at path as a replacement, the one test of it: false when a
// folder stands there, it is not a regular file, or it cannot be opened for writing (read-only,
// or locked), with the failure in *against (its why the words alone, the path not in them; the
// system's code where the system said so). A missing target, or one another writer removed
// meanwhile, can be.
bool Replaceable(const NativePath& path, IoFailure* against);

// What stands at path when it is neither missing nor a regular file, the name itself (a link is
// not followed): "a folder", "a FIFO", "a link", ...; empty for a regular file or nothing. For
// the files a library makes itself (locks, records, temporaries), which are never anything else.
std::string NotAPlainFile(const NativePath& path);

// The names in folder (with its trailing separator, or empty for the current folder), "." and
// ".." included where the system lists them; none when it cannot be listed.
void ListFolderNames(const NativePath& folder, std::vector<NativePath>* names);

// True when the file at path had its status changed (written, moved, linked) at or after the
// last write of the file at since, as far as the system's clocks tell; also true when either
// time cannot be read (Windows: always, as its change time is not kept on every file system).
bool ChangedSinceWritten(const NativePath& path, const NativePath& since);

// The reason of the last failed system call in the system's words.
std::string LastSystemError();

}  // namespace vantrel

#endif
