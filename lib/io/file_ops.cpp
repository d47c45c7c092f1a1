// The file operations that read through RegularFile, the same on every system.
#include "io/file_ops.h"

#include <new>

namespace vantrel {

// Loops because one ReadSome may return less than asked (on POSIX a request is capped at 1 GiB); a
// count of 0 succeeds without reading.
bool RegularFile::ReadAt(uint64_t offset, char* bytes, uint64_t count, FailureOut reason) {
  while (count > 0) {
    uint64_t got = 0;
    if (!ReadSome(offset, bytes, count, &got, reason)) return false;
    // Success with 0 bytes means the end of the file; going on would loop forever.
    if (got == 0) {
      reason.Set(PlainFailure(path_, "shorter than its size"));
      return false;
    }
    offset += got;
    bytes += got;
    count -= got;
  }
  return true;
}

bool ReadRegularFile(const NativePath& path, uint64_t maxSize, std::vector<char>* bytes,
                     FailureOut reason) {
  RegularFile file;
  if (!file.Open(path, reason)) return false;
  // Checked before the resize, so an oversized file costs no allocation; exactly maxSize passes.
  if (file.size() > maxSize) {
    reason.Set(PlainFailure(path, "larger than " + std::to_string(maxSize) + " bytes"));
    return false;
  }
  bytes->resize(static_cast<size_t>(file.size()));
  if (!file.ReadAt(0, bytes->data(), bytes->size(), reason)) {
    bytes->clear();
    return false;
  }
  return true;
}

bool ReadFileRange(const NativePath& path, uint64_t offset, size_t count, std::vector<char>* bytes,
                   FailureOut reason) {
  RegularFile file;
  if (!file.Open(path, reason)) return false;
  // Keeps the unsigned subtraction from wrapping: of 100 bytes, offset 90 with count 20 leaves 10,
  // and offset 120 gives an empty success.
  const uint64_t available = offset < file.size() ? file.size() - offset : 0;
  bytes->resize(static_cast<size_t>(available < count ? available : count));
  size_t filled = 0;
  while (filled < bytes->size()) {
    uint64_t got = 0;
    // ReadSome, not ReadAt, since ReadAt would fail on a file that shrank.
    if (!file.ReadSome(offset + filled, bytes->data() + filled, bytes->size() - filled, &got,
                       reason)) {
      bytes->clear();
      return false;
    }
    if (got == 0) break;  // the file got shorter since it was opened
    filled += static_cast<size_t>(got);
  }
  // Drops the unread tail, which the first resize made room for.
  bytes->resize(filled);
  return true;
}

}  // namespace vantrel
