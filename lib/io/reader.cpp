#include "io/reader.h"

#include <stdint.h>
#include <stdio.h>

#include <new>

#include "io/size_hook.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel {

namespace {

#if defined(_WIN32)
// Seeks to the end and returns the 64-bit position there, or -1.
int64_t SizeByEndPosition(FILE* file) {
  if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
  int64_t fpos = _ftelli64(file);
  if (_fseeki64(file, 0, SEEK_SET) != 0) return -1;
  return fpos;
}

// Only a file on disk has a size and bytes to read; a pipe, a console or a device has neither.
bool IsFileOnDisk(FILE* file) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(handle, &info) != 0 &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ReadOpenFile(FILE* file, char** data, unsigned int* dataSize) {
  if (!IsFileOnDisk(file)) return false;
  const int64_t fpos = SizeByEndPosition(file);
  if (fpos < 0 || fpos > static_cast<int64_t>(UINT32_MAX)) return false;
  const unsigned int size = static_cast<unsigned int>(fpos);
  char* buffer = new (std::nothrow) char[size];
  if (buffer == nullptr) return false;
  const unsigned int stored = size_hook::BytesToRead(size);
  if (stored > 0 && fread(buffer, stored, 1, file) != 1) {
    delete[] buffer;
    return false;
  }
  size_hook::FillHole(buffer + stored, size - stored);
  *data = buffer;
  *dataSize = size;
  return true;
}
#else
// Reads count bytes in as few requests as the system allows (one up to about 2 GiB).
bool ReadAll(int fd, char* buffer, unsigned int count) {
  while (count > 0) {
    const ssize_t got = read(fd, buffer, count);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer += got;
    count -= static_cast<unsigned int>(got);
  }
  return true;
}

// Only a regular file has a size and bytes to read: a FIFO, a socket or a device is refused.
bool ReadOpenFile(int fd, char** data, unsigned int* dataSize) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > UINT32_MAX) return false;
  const unsigned int size = static_cast<unsigned int>(info.st_size);
  char* buffer = new (std::nothrow) char[size];
  if (buffer == nullptr) return false;
  const unsigned int stored = size_hook::BytesToRead(size);
  if (!ReadAll(fd, buffer, stored)) {
    delete[] buffer;
    return false;
  }
  size_hook::FillHole(buffer + stored, size - stored);
  *data = buffer;
  *dataSize = size;
  return true;
}
#endif

}  // namespace

#if defined(_WIN32)
bool ReadFileIntoBuffer(const char* filename, char** data, unsigned int* dataSize) {
  FILE* file = fopen(filename, "rb");
  if (file == nullptr) return false;
  const bool ok = ReadOpenFile(file, data, dataSize);
  fclose(file);
  return ok;
}
#else
// O_NONBLOCK keeps the open of a FIFO from waiting for a writer; reads of a regular file do
// not block either way.
bool ReadFileIntoBuffer(const char* filename, char** data, unsigned int* dataSize) {
  const int fd = open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  const bool ok = ReadOpenFile(fd, data, dataSize);
  close(fd);
  return ok;
}
#endif

}  // namespace vantrel
