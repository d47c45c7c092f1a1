// The reader of the library's inputs: a regular file opened as file_ops.h opens one (never a
// FIFO or device that blocks or acts), read whole into a buffer of its size through the size
// hook of the tests (io/size_hook.h).
#include "io/reader.h"

#include <stdint.h>

#include <new>
#include <string>

#include "io/file_ops.h"
#include "io/size_hook.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vantrel {

namespace {

// The caller's path as the system's own functions take it: on Windows in the ANSI code page,
// widened as the ANSI file functions widen it (neither made absolute nor in the "\\?\" form).
bool PathOf(const char* filename, NativePath* path) {
#if defined(_WIN32)
  const int count = MultiByteToWideChar(CP_ACP, 0, filename, -1, nullptr, 0);
  if (count <= 0) return false;
  path->assign(static_cast<size_t>(count), L'\0');
  if (MultiByteToWideChar(CP_ACP, 0, filename, -1, &(*path)[0], count) != count) return false;
  path->resize(static_cast<size_t>(count - 1));
#else
  *path = filename;
#endif
  return true;
}

}  // namespace

bool ReadFileIntoBuffer(const char* filename, char** data, unsigned int* dataSize) {
  NativePath path;
  RegularFile file;
  if (!PathOf(filename, &path) || !file.Open(path, nullptr)) return false;
  if (file.size() > UINT32_MAX) return false;
  const unsigned int size = static_cast<unsigned int>(file.size());
  char* buffer = new (std::nothrow) char[size];
  if (buffer == nullptr) return false;
  const unsigned int stored = size_hook::BytesToRead(size);
  if (!file.ReadAt(0, buffer, stored, nullptr)) {
    delete[] buffer;
    return false;
  }
  size_hook::FillHole(buffer + stored, size - stored);
  *data = buffer;
  *dataSize = size;
  return true;
}

}  // namespace vantrel
