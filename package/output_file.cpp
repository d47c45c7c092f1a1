/*
 * Writes a file beside its target and moves it into place at the end. BeginOutput probes the
 * target and creates the temporary, WriteOutput appends to it, and then either CommitOutput or
 * AbandonOutput ends the work and frees the temporary's path. The small wrappers at the top give
 * both platforms the same calls, so the logic below them is written once.
 */
#include "output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>

#include <new>

#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel {

namespace {

#if defined(_WIN32)
int OpenExisting(const char* path) { return _open(path, _O_WRONLY | _O_BINARY); }
// Exclusive creation fails with EEXIST when the name is taken, which BeginOutput relies on to try
// another name instead of overwriting a file.
int CreateNew(const char* path) {
  return _open(path, _O_WRONLY | _O_BINARY | _O_CREAT | _O_EXCL, _S_IREAD | _S_IWRITE);
}
int WriteSome(int fd, const char* bytes, unsigned int count) { return _write(fd, bytes, count); }
bool Flush(int fd) { return _commit(fd) == 0; }
int Close(int fd) { return _close(fd); }
void Remove(const char* path) { _unlink(path); }
unsigned long ProcessId() { return GetCurrentProcessId(); }
unsigned long ThreadId() { return GetCurrentThreadId(); }
bool MoveOver(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
#else
// O_NONBLOCK keeps the probe of an existing FIFO from waiting for a reader.
int OpenExisting(const char* path) { return open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC); }
int CreateNew(const char* path) {
  return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
int WriteSome(int fd, const char* bytes, unsigned int count) {
  return static_cast<int>(write(fd, bytes, count));
}
bool Flush(int fd) { return fsync(fd) == 0; }
int Close(int fd) { return close(fd); }
void Remove(const char* path) { unlink(path); }
unsigned long ProcessId() { return static_cast<unsigned long>(getpid()); }
unsigned long ThreadId() { return static_cast<unsigned long>(gettid()); }
// The rename is made durable by flushing the folder that holds the new entry.
void FlushFolderOf(const char* path) {
  // A bare file name lies in the current folder. For "/a" the folder is the slash itself (length
  // 1), for "out/a" it is "out" (length 3).
  const char* slash = strrchr(path, '/');
  int fd = -1;
  if (slash == nullptr) {
    fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } else {
    const size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
    char* folder = new (std::nothrow) char[length + 1];
    if (folder == nullptr) return;
    memcpy(folder, path, length);
    folder[length] = 0;
    fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    delete[] folder;
  }
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}
bool MoveOver(const char* from, const char* to) {
  // Once the rename has succeeded the target is replaced, so the result is true whatever the
  // folder flush does.
  if (rename(from, to) != 0) return false;
  FlushFolderOf(to);
  return true;
}
#endif

// An existing target must be one that could be opened for writing, as replacing it in place
// would require. The probe neither truncates nor changes it.
bool TargetWritable(const char* target) {
  const int fd = OpenExisting(target);
  if (fd >= 0) {
    Close(fd);
    return true;
  }
  // A missing target is fine. A missing folder also gives ENOENT and passes here; creating the
  // temporary then fails.
  return errno == ENOENT;
}

}  // namespace

bool BeginOutput(const char* target, OutputFile* out) {
  if (!TargetWritable(target)) return false;
  const size_t length = strlen(target);
  // The suffix needs at most 51 bytes with its terminator: two 20-digit numbers, a 2-digit
  // attempt, and the punctuation and extension.
  const size_t room = length + 64;
  char* tempPath = new (std::nothrow) char[room];
  if (tempPath == nullptr) return false;
  for (unsigned int attempt = 0; attempt < 100; ++attempt) {
    snprintf(tempPath, room, "%s.%lu-%lu-%u.vtmp", target, ProcessId(), ThreadId(), attempt);
    const int fd = CreateNew(tempPath);
    if (fd >= 0) {
      out->fd = fd;
      out->tempPath = tempPath;
      // Only the pointer is kept, so the caller's string must stay valid until CommitOutput has
      // run.
      out->target = target;
      return true;
    }
    // Another number helps only when the name is taken; other errors would come back on each
    // attempt.
    if (errno != EEXIST) break;
  }
  delete[] tempPath;
  return false;
}

bool WriteOutput(OutputFile* out, const char* bytes, unsigned int count) {
  while (count > 0) {
    // One request at most 1 GiB, so the count of bytes written always fits an int.
    const unsigned int chunk = count < 0x40000000u ? count : 0x40000000u;
    const int written = WriteSome(out->fd, bytes, chunk);
    if (written < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, since retrying it could loop forever.
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<unsigned int>(written);
  }
  return true;
}

bool CommitOutput(OutputFile* out) {
  const bool flushed = Flush(out->fd);
  // The file is closed even after a failed flush, and before the move, because Windows does not
  // move a file that is open this way.
  const bool closed = Close(out->fd) == 0;
  out->fd = -1;
  const bool moved = flushed && closed && MoveOver(out->tempPath, out->target);
  if (!moved) Remove(out->tempPath);
  delete[] out->tempPath;
  out->tempPath = nullptr;
  return moved;
}

// For use between a successful BeginOutput and CommitOutput, which already frees the path.
void AbandonOutput(OutputFile* out) {
  if (out->fd >= 0) Close(out->fd);
  out->fd = -1;
  Remove(out->tempPath);
  delete[] out->tempPath;
  out->tempPath = nullptr;
}

}  // namespace vantrel
