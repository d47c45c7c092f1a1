/*
 * Reads a whole file into a new buffer, taking its size from the end position. The outputs are set
 * only on success, and the caller then frees the buffer with delete[].
 */
#include "reader.h"

#include <stdint.h>
#include <stdio.h>

#include <new>

namespace vantrel {

namespace {

// Seeks to the end and returns the 64-bit position there, or -1.
int64_t SizeByEndPosition(FILE* file) {
#if defined(_WIN32)
  if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
  int64_t fpos = _ftelli64(file);
  // Back to the start, or the read that follows would find nothing.
  if (_fseeki64(file, 0, SEEK_SET) != 0) return -1;
#else
  if (fseeko(file, 0, SEEK_END) != 0) return -1;
  int64_t fpos = ftello(file);
  if (fseeko(file, 0, SEEK_SET) != 0) return -1;
#endif
  return fpos;
}

bool ReadOpenFile(FILE* file, char** data, unsigned int* dataSize) {
  const int64_t fpos = SizeByEndPosition(file);
  // Sizes are kept in 32 bits, so a file of 4 GiB or more is refused.
  if (fpos < 0 || fpos > static_cast<int64_t>(UINT32_MAX)) return false;
  const unsigned int size = static_cast<unsigned int>(fpos);
  char* buffer = new (std::nothrow) char[size];
  if (buffer == nullptr) return false;
  // The file is read as one item, so a short read gives 0 and fails. An empty file skips the read,
  // which would also return 0, and yields a zero-length buffer that still has to be freed.
  if (size > 0 && fread(buffer, size, 1, file) != 1) {
    delete[] buffer;
    return false;
  }
  *data = buffer;
  *dataSize = size;
  return true;
}

}  // namespace

bool ReadFileIntoBuffer(const char* filename, char** data, unsigned int* dataSize) {
  FILE* file = fopen(filename, "rb");
  if (file == nullptr) return false;
  const bool ok = ReadOpenFile(file, data, dataSize);
  fclose(file);
  return ok;
}

}  // namespace vantrel
