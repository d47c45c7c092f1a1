// File operations on Linux and other POSIX systems: paths are the caller's bytes.
#if !defined(_WIN32)

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/file_ops.h"
#include "io/file_status.h"
#include "io/flush_hook.h"
#include "io/reason.h"

namespace vantrel {

namespace {

const char* KindName(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a folder";
  return "not a regular file";
}

}  // namespace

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

FileKind KindOf(const NativePath& path, uint64_t* size, std::string* reason) {
  struct stat info;
  if (path.empty()) return FileKind::kMissing;
  if (!StatPath(path.c_str(), &info)) {
    const int error = errno;
    struct stat link;
    if ((error == ENOENT || error == ENOTDIR) && !StatName(path.c_str(), &link)) {
      return FileKind::kMissing;
    }
    if (error == ENOENT) {
      Say(reason, "a link that leads nowhere");
    } else {
      errno = error;
      Say(reason, LastSystemError());
    }
    return FileKind::kOther;
  }
  if (S_ISREG(info.st_mode)) {
    if (size != nullptr) *size = static_cast<uint64_t>(info.st_size);
    return FileKind::kRegular;
  }
  if (S_ISDIR(info.st_mode)) return FileKind::kFolder;
  Say(reason, KindName(info.st_mode));
  return FileKind::kOther;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) close(fd_);
}

// O_NONBLOCK keeps the open of a FIFO from waiting for a writer, O_NOCTTY a terminal from
// becoming the process's; a device is opened (the type is known only then) but never read.
bool RegularFile::Open(const NativePath& path, std::string* reason) {
  if (fd_ >= 0) close(fd_);
  path_ = path;
  fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) {
    Say(reason, Because(path, LastSystemError()));
    return false;
  }
  struct stat info;
  if (!StatOpenFile(fd_, &info) || !S_ISREG(info.st_mode) || info.st_size < 0) {
    Say(reason, Because(path, S_ISREG(info.st_mode) ? LastSystemError() : KindName(info.st_mode)));
    close(fd_);
    fd_ = -1;
    return false;
  }
  size_ = static_cast<uint64_t>(info.st_size);
  return true;
}

bool RegularFile::ReadSome(uint64_t offset, char* bytes, uint64_t count, uint64_t* got,
                           std::string* reason) {
  // One request at most 1 GiB, which every system takes whole.
  const size_t chunk = count < 0x40000000u ? static_cast<size_t>(count) : 0x40000000u;
  while (true) {
    const ssize_t read = pread(fd_, bytes, chunk, static_cast<off_t>(offset));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) {
      Say(reason, Because(path_, LastSystemError()));
      return false;
    }
    *got = static_cast<uint64_t>(read);
    return true;
  }
}

bool MoveReplacing(const NativePath& from, const NativePath& to, std::string* reason) {
  if (rename(from.c_str(), to.c_str()) != 0) {
    Say(reason, Because(to, LastSystemError()));
    return false;
  }
  FlushFolder(FolderOf(to));
  return true;
}

bool RemoveFileAt(const NativePath& path, std::string* reason) {
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  Say(reason, Because(path, LastSystemError()));
  return false;
}

bool CreateFoldersFor(const NativePath& path, std::string* reason) {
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
  Say(reason, Because(folder, kind == FileKind::kMissing ? LastSystemError() : "not a folder"));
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

std::string WhyNotReplaceable(const NativePath& path) {
  struct stat info;
  if (!StatPath(path.c_str(), &info)) {
    return errno == ENOENT ? std::string() : LastSystemError();
  }
  if (!S_ISREG(info.st_mode)) return KindName(info.st_mode);
  // Another writer of the set may remove it meanwhile: a file gone is nothing against it.
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? std::string() : LastSystemError();
  const bool regular = StatOpenFile(fd, &info) && S_ISREG(info.st_mode);
  close(fd);
  return regular ? std::string() : std::string("not a regular file");
}

}  // namespace vantrel

#endif
