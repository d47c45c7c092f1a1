// The output file's target on Linux and other POSIX systems: the path's bytes as given.
#if !defined(_WIN32)

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/file_status.h"
#include "io/output_file.h"

namespace vantrel {

bool OutputTargetPath(const char* target, NativePath* path) {
  *path = target;
  return true;
}

// An existing target must be a regular file that could be opened for writing, as replacing it
// in place would require: a device, FIFO, socket or folder is never replaced, and it is not
// opened either (opening a device can act on it). O_NONBLOCK keeps the open of a FIFO that
// took the file's place meanwhile from waiting for a reader. The probe neither truncates nor
// changes the file.
bool OutputTargetReplaceable(const NativePath& target) {
  struct stat info;
  if (!StatPath(target.c_str(), &info)) return errno == ENOENT;
  if (!S_ISREG(info.st_mode)) return false;
  const int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  const bool regular = StatOpenFile(fd, &info) && S_ISREG(info.st_mode);
  close(fd);
  return regular;
}

}  // namespace vantrel

#endif
