// A file's status on Linux and other POSIX systems: stat, lstat and fstat, for lib/io's files.
// Each returns true, or false with errno set as the call it stands for sets it. Included only by
// the POSIX files of io/ (file_status_posix.cpp defines them there alone).
#ifndef VANTREL_IO_FILE_STATUS_H
#define VANTREL_IO_FILE_STATUS_H

#include <sys/stat.h>

namespace vantrel {

// The file path names, through links (stat).
bool StatPath(const char* path, struct stat* info);
// The name itself: a link is not followed (lstat).
bool StatName(const char* path, struct stat* info);
// An open file's (fstat).
bool StatOpenFile(int fd, struct stat* info);

}  // namespace vantrel

#endif
