// A file's status on Linux and other POSIX systems (file_status.h).
//
// The C library's stat, lstat and fstat are functions of glibc 2.33 (before, inline calls of
// __xstat and its kin): a library that calls them would not load where an older glibc runs.
// On Linux for x86-64 and arm64 the kernel's struct stat is the C library's, and glibc's own
// functions are the system calls newfstatat and fstat on it, so the library makes those calls
// itself, with the same results and errors. Elsewhere it calls the C library.
#if !defined(_WIN32)

#include "io/file_status.h"

#include <fcntl.h>

#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
#define VANTREL_STAT_SYSTEM_CALLS 1
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace vantrel {

bool StatPath(const char* path, struct stat* info) {
#if defined(VANTREL_STAT_SYSTEM_CALLS)
  return syscall(SYS_newfstatat, AT_FDCWD, path, info, 0) == 0;
#else
  return stat(path, info) == 0;
#endif
}

bool StatName(const char* path, struct stat* info) {
#if defined(VANTREL_STAT_SYSTEM_CALLS)
  return syscall(SYS_newfstatat, AT_FDCWD, path, info, AT_SYMLINK_NOFOLLOW) == 0;
#else
  return lstat(path, info) == 0;
#endif
}

bool StatOpenFile(int fd, struct stat* info) {
#if defined(VANTREL_STAT_SYSTEM_CALLS)
  return syscall(SYS_fstat, fd, info) == 0;
#else
  return fstat(fd, info) == 0;
#endif
}

}  // namespace vantrel

#endif
