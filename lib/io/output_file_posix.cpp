// The output file on Linux and other POSIX systems.
#if !defined(_WIN32)

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "io/output_file.h"
#include "io/size_hook.h"
#include "io/temp_name.h"

namespace vantrel {

namespace {

// The rename is made durable by flushing the folder that holds the new entry.
void FlushFolder(const char* folder) {
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// The folder part of path ("." when it has none) as a new[] string, and where its base name
// starts; nullptr when no memory is left.
char* FolderOf(const char* path, const char** baseName) {
  const char* slash = strrchr(path, '/');
  *baseName = slash == nullptr ? path : slash + 1;
  const char* folder = slash == nullptr ? "." : path;
  const size_t length = slash == nullptr ? 1
                        : slash == path  ? 1
                                         : static_cast<size_t>(slash - path);
  char* copy = new (std::nothrow) char[length + 1];
  if (copy == nullptr) return nullptr;
  memcpy(copy, folder, length);
  copy[length] = 0;
  return copy;
}

bool MoveOver(const char* from, const char* to) {
  if (rename(from, to) != 0) return false;
  const char* baseName = nullptr;
  char* folder = FolderOf(to, &baseName);
  if (folder != nullptr) FlushFolder(folder);
  delete[] folder;
  return true;
}

// An existing target must be a regular file that could be opened for writing, as replacing it
// in place would require: a device, FIFO, socket or folder is never replaced, and it is not
// opened either (opening a device can act on it). O_NONBLOCK keeps the open of a FIFO that
// took the file's place meanwhile from waiting for a reader. The probe neither truncates nor
// changes the file.
bool TargetReplaceable(const char* target) {
  struct stat info;
  if (stat(target, &info) != 0) return errno == ENOENT;
  if (!S_ISREG(info.st_mode)) return false;
  const int fd = open(target, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  return regular;
}

// Removes the temporaries beside target whose process no longer exists (kill with signal 0
// says ESRCH); a temporary of a running process, this one included, is kept.
void RemoveStaleTemporaries(const char* target) {
  const char* baseName = nullptr;
  char* folder = FolderOf(target, &baseName);
  if (folder == nullptr) return;
  DIR* dir = opendir(folder);
  delete[] folder;
  if (dir == nullptr) return;
  const size_t baseLength = strlen(baseName);
  while (const dirent* entry = readdir(dir)) {
    unsigned long process = 0;
    if (strncmp(entry->d_name, baseName, baseLength) != 0 ||
        !ParseTempSuffix(entry->d_name + baseLength, &process)) {
      continue;
    }
    const pid_t pid = static_cast<pid_t>(process);
    if (pid <= 0 || static_cast<unsigned long>(pid) != process) continue;
    if (kill(pid, 0) != 0 && errno == ESRCH) unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace

bool BeginOutput(const char* target, OutputFile* out) {
  if (!TargetReplaceable(target)) return false;
  RemoveStaleTemporaries(target);
  const size_t room = strlen(target) + kTempSuffixRoom;
  char* tempPath = new (std::nothrow) char[room];
  if (tempPath == nullptr) return false;
  const unsigned long process = static_cast<unsigned long>(getpid());
  const unsigned long thread = static_cast<unsigned long>(gettid());
  for (unsigned int attempt = 0; attempt < 100; ++attempt) {
    strcpy(tempPath, target);
    FormatTempSuffix(tempPath + strlen(target), process, thread, attempt);
    const int fd = open(tempPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      out->fd = fd;
      out->tempPath = tempPath;
      out->target = target;
      return true;
    }
    if (errno != EEXIST) break;
  }
  delete[] tempPath;
  return false;
}

namespace {

bool WriteAll(int fd, const char* bytes, unsigned int count) {
  while (count > 0) {
    // One request at most 1 GiB, so the count of bytes written always fits an int.
    const unsigned int chunk = count < 0x40000000u ? count : 0x40000000u;
    const ssize_t written = write(fd, bytes, chunk);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<unsigned int>(written);
  }
  return true;
}

// count zero bytes as a hole: all but the last skipped, so that the file grows by count.
bool WriteHole(int fd, unsigned int count) {
  return lseek(fd, static_cast<off_t>(count) - 1, SEEK_CUR) >= 0 && WriteAll(fd, "", 1);
}

}  // namespace

// Without the size hook of the tests (io/size_hook.h) the whole count is one run of bytes.
bool WriteOutput(OutputFile* out, const char* bytes, unsigned int count) {
  while (count > 0) {
    bool hole = false;
    const unsigned int run = size_hook::NextRun(bytes, count, &hole);
    if (!(hole ? WriteHole(out->fd, run) : WriteAll(out->fd, bytes, run))) return false;
    bytes += run;
    count -= run;
  }
  return true;
}

bool CommitOutput(OutputFile* out) {
  const bool flushed = fsync(out->fd) == 0;
  const bool closed = close(out->fd) == 0;
  out->fd = -1;
  const bool moved = flushed && closed && MoveOver(out->tempPath, out->target);
  if (!moved) unlink(out->tempPath);
  delete[] out->tempPath;
  out->tempPath = nullptr;
  return moved;
}

void AbandonOutput(OutputFile* out) {
  if (out->fd >= 0) close(out->fd);
  out->fd = -1;
  unlink(out->tempPath);
  delete[] out->tempPath;
  out->tempPath = nullptr;
}

}  // namespace vantrel

#endif
