// File operations on Linux and other POSIX systems: paths are the caller's bytes.
#if !defined(_WIN32)

#include <dirent.h>
#include <sys/types.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/syscall.h>
#endif

#include "io/file_handle.h"
#include "io/file_ops.h"
#include "io/file_status.h"
#include "io/error_hook.h"
#include "io/flush_hook.h"
#include "io/temp_file.h"

namespace vantrel {

namespace {

const char* KindName(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a folder";
  return "not a regular file";
}

int Fd(FileHandle file) { return static_cast<int>(file); }

}  // namespace

IoFailureKind KindOfSystemError(long code) {
  switch (code) {
    case ENOSPC:
#if defined(EDQUOT)
    case EDQUOT:
#endif
      return IoFailureKind::kDiskFull;
    case EACCES:
    case EPERM: return IoFailureKind::kPermissionDenied;
    case EBUSY:
    case ETXTBSY: return IoFailureKind::kBusy;
    default: return IoFailureKind::kOther;
  }
}

IoFailure SystemFailure(const NativePath& path) {
  const int code = errno;
  IoFailure failure;
  failure.path = path;
  failure.why = LastSystemError();
  failure.code = code;
  failure.kind = KindOfSystemError(code);
  errno = code;
  return failure;
}

std::string LastSystemError() {
  const int error = errno;
  char text[256];
  // The GNU strerror_r returns its text, which need not be the buffer.
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
  const char* said = strerror_r(error, text, sizeof text);
  return said != nullptr ? std::string(said) : std::string("error ") + std::to_string(error);
#else
  if (strerror_r(error, text, sizeof text) != 0) return "error " + std::to_string(error);
  return text;
#endif
}

FileKind KindOf(const NativePath& path, uint64_t* size, FailureOut reason) {
  struct stat info;
  if (path.empty()) return FileKind::kMissing;
  if (!StatPath(path.c_str(), &info)) {
    const int error = errno;
    struct stat link;
    if ((error == ENOENT || error == ENOTDIR) && !StatName(path.c_str(), &link)) {
      return FileKind::kMissing;
    }
    if (error == ENOENT) {
      reason.Set(PlainFailure(NativePath(), "a link that leads nowhere"));
    } else {
      errno = error;
      reason.Set(SystemFailure(NativePath()));
    }
    return FileKind::kOther;
  }
  if (S_ISREG(info.st_mode)) {
    if (size != nullptr) *size = static_cast<uint64_t>(info.st_size);
    return FileKind::kRegular;
  }
  if (S_ISDIR(info.st_mode)) return FileKind::kFolder;
  reason.Set(PlainFailure(NativePath(), KindName(info.st_mode)));
  return FileKind::kOther;
}

RegularFile::~RegularFile() { CloseFile(file_); }

// O_NONBLOCK keeps the open of a FIFO from waiting for a writer, O_NOCTTY a terminal from
// becoming the process's; a device is opened (the type is known only then) but never read.
bool RegularFile::Open(const NativePath& path, FailureOut reason) {
  CloseFile(file_);
  path_ = path;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  file_ = fd;
  if (fd < 0) {
    reason.Set(SystemFailure(path));
    return false;
  }
  struct stat info;
  if (!StatOpenFile(fd, &info) || !S_ISREG(info.st_mode) || info.st_size < 0) {
    reason.Set(S_ISREG(info.st_mode) ? SystemFailure(path)
                                     : PlainFailure(path, KindName(info.st_mode)));
    close(fd);
    file_ = kNoFile;
    return false;
  }
  size_ = static_cast<uint64_t>(info.st_size);
  return true;
}

bool RegularFile::ReadSome(uint64_t offset, char* bytes, uint64_t count, uint64_t* got,
                           FailureOut reason) {
  // One request at most 1 GiB, which every system takes whole.
  const size_t chunk = count < 0x40000000u ? static_cast<size_t>(count) : 0x40000000u;
  while (true) {
    const ssize_t read = pread(Fd(file_), bytes, chunk, static_cast<off_t>(offset));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) {
      reason.Set(SystemFailure(path_));
      return false;
    }
    *got = static_cast<uint64_t>(read);
    return true;
  }
}

bool MoveReplacing(const NativePath& from, const NativePath& to, FailureOut reason) {
  if (error_hook::Fails(error_hook::Point::kMove) || rename(from.c_str(), to.c_str()) != 0) {
    reason.Set(SystemFailure(to));
    return false;
  }
  FlushFolder(FolderOf(to));
  return true;
}

bool RemoveFileAt(const NativePath& path, FailureOut reason) {
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  reason.Set(SystemFailure(path));
  return false;
}

bool CreateFoldersFor(const NativePath& path, FailureOut reason) {
  NativePath folder = FolderOf(path);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty() || folder == "/") return true;
  const FileKind kind = KindOf(folder);
  if (kind == FileKind::kFolder) return true;
  if (kind == FileKind::kMissing && !CreateFoldersFor(folder, reason)) return false;
  if (mkdir(folder.c_str(), 0777) == 0 ||
      (errno == EEXIST && KindOf(folder) == FileKind::kFolder)) {
    return true;
  }
  reason.Set(kind == FileKind::kMissing ? SystemFailure(folder)
                                        : PlainFailure(folder, "not a folder"));
  return false;
}

bool RemoveEmptyFolder(const NativePath& folder) { return rmdir(folder.c_str()) == 0; }

void FlushFolder(const NativePath& folder) {
  if (!flush_hook::Flushes()) return;
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A device, FIFO, socket or folder is never replaced, and it is not opened either (opening a
// device can act on it); a regular file must open for writing, as replacing it in place would
// require. The probe neither truncates nor changes the file.
std::string NotAPlainFile(const NativePath& path) {
  struct stat info;
  if (path.empty() || !StatName(path.c_str(), &info)) {
    return errno == ENOENT || errno == ENOTDIR || path.empty() ? std::string() : LastSystemError();
  }
  if (S_ISREG(info.st_mode)) return std::string();
  if (S_ISLNK(info.st_mode)) return "a link";
  return KindName(info.st_mode);
}

void ListFolderNames(const NativePath& folder, std::vector<NativePath>* names) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) names->push_back(entry->d_name);
  closedir(dir);
}

bool ChangedSinceWritten(const NativePath& path, const NativePath& since) {
  struct stat changed, written;
  if (!StatName(path.c_str(), &changed) || !StatName(since.c_str(), &written)) return true;
  if (changed.st_ctim.tv_sec != written.st_mtim.tv_sec) {
    return changed.st_ctim.tv_sec > written.st_mtim.tv_sec;
  }
  return changed.st_ctim.tv_nsec >= written.st_mtim.tv_nsec;
}

bool Replaceable(const NativePath& path, IoFailure* against) {
  struct stat info;
  if (!StatPath(path.c_str(), &info)) {
    if (errno == ENOENT) return true;
    *against = SystemFailure(path);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    *against = PlainFailure(path, KindName(info.st_mode));
    return false;
  }
  // Another writer of the set may remove it meanwhile: a file gone is nothing against it.
  const int fd = error_hook::Fails(error_hook::Point::kProbe)
                     ? -1
                     : open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    *against = SystemFailure(path);
    return false;
  }
  const bool regular = StatOpenFile(fd, &info) && S_ISREG(info.st_mode);
  close(fd);
  if (!regular) *against = PlainFailure(path, "not a regular file");
  return regular;
}

// The open file's part, for the classes that hold a FileHandle (file_handle.h).

FileHandle CreateNewFile(const NativePath& path, bool* taken, FailureOut failure) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  *taken = fd < 0 && errno == EEXIST;
  if (fd < 0 && !*taken) failure.Set(SystemFailure(path));
  return fd < 0 ? kNoFile : fd;
}

FileHandle OpenOrCreateFile(const NativePath& path, bool* retry, FailureOut failure) {
  *retry = false;
  const int fd =
      open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666);
  if (fd < 0) {
    failure.Set(SystemFailure(path));
    return kNoFile;
  }
  // The open file's type, not the name's: the name may be gone already (its holder released).
  struct stat info;
  if (!StatOpenFile(fd, &info) || !S_ISREG(info.st_mode)) {
    close(fd);
    errno = EINVAL;
    failure.Set(SystemFailure(path));
    return kNoFile;
  }
  return fd;
}

bool WriteAllTo(FileHandle file, const char* bytes, unsigned int count, const NativePath& path,
                FailureOut failure) {
  while (count > 0) {
    const unsigned int chunk = count < 0x40000000u ? count : 0x40000000u;
    const ssize_t written =
        error_hook::Fails(error_hook::Point::kWrite) ? -1 : write(Fd(file), bytes, chunk);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failure.Set(SystemFailure(path));
      return false;
    }
    bytes += written;
    count -= static_cast<unsigned int>(written);
  }
  return true;
}

bool WriteHoleTo(FileHandle file, unsigned int count, const NativePath& path, FailureOut failure) {
  if (lseek(Fd(file), static_cast<off_t>(count) - 1, SEEK_CUR) < 0) {
    failure.Set(SystemFailure(path));
    return false;
  }
  return WriteAllTo(file, "", 1, path, failure);
}

// No bytes through this process, a clone where the file system shares blocks.
bool KernelCopy(FileHandle from, FileHandle to, uint64_t size, bool* fallBack,
                const NativePath& path, FailureOut failure) {
  *fallBack = false;
  bool started = false;
  loff_t offset = 0;
  while (static_cast<uint64_t>(offset) < size) {
    const uint64_t left = size - static_cast<uint64_t>(offset);
    const size_t chunk = left < 0x40000000u ? static_cast<size_t>(left) : 0x40000000u;
    const ssize_t copied = error_hook::Fails(error_hook::Point::kWrite)
                               ? -1
                               : copy_file_range(Fd(from), &offset, Fd(to), nullptr, chunk, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0) {
      // Only a copy that moved no byte yet falls back: the file position is still where it was.
      const int error = errno;
      *fallBack = !started && (error == EXDEV || error == ENOSYS || error == EINVAL ||
                               error == EOPNOTSUPP || error == EBADF);
      if (!*fallBack) failure.Set(SystemFailure(path));
      return false;
    }
    if (copied == 0) break;  // the source got shorter
    started = true;
  }
  return true;
}

bool FlushFile(FileHandle file, const NativePath& path, FailureOut failure) {
  if (error_hook::Fails(error_hook::Point::kFlush) || fsync(Fd(file)) != 0) {
    failure.Set(SystemFailure(path));
    return false;
  }
  return true;
}

void CloseFile(FileHandle file) {
  if (file >= 0) close(Fd(file));
}

unsigned long ProcessNumber() { return static_cast<unsigned long>(getpid()); }

// The kernel's thread id, through the system call: glibc has gettid only since 2.30.
unsigned long ThreadNumber() {
#if defined(__linux__)
  return static_cast<unsigned long>(syscall(SYS_gettid));
#else
  return 0;
#endif
}

}  // namespace vantrel

#endif
