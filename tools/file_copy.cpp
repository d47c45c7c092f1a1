/*
 * Copies one file's bytes to a new file and reports success only after the data was flushed to
 * disk. On Windows the system makes the copy, which is then reopened for the flush; elsewhere the
 * kernel copies between two descriptors, and a loop of reads and writes takes over where it
 * cannot.
 */
#include "file_copy.h"

#include "files.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>

#include "unicode.h"
#else
#include <unistd.h>
#endif

namespace vantrel_cli {

bool CopyToNew(const std::string& from, const std::string& to, std::string* reason) {
#if defined(_WIN32)
  const std::wstring target = Utf8ToWide(to);
  if (!CopyFileExW(Utf8ToWide(from).c_str(), target.c_str(), nullptr, nullptr, nullptr,
                   COPY_FILE_FAIL_IF_EXISTS)) {
    *reason = LastSystemError();
    DeleteFileW(target.c_str());
    return false;
  }
  // CopyFileExW leaves the copy in the cache; flush it as the library flushes its output.
  HANDLE copy = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool flushed = copy != INVALID_HANDLE_VALUE && FlushFileBuffers(copy);
  // The error is read before CloseHandle, which could replace it.
  if (!flushed) *reason = LastSystemError();
  if (copy != INVALID_HANDLE_VALUE) CloseHandle(copy);
  if (!flushed) DeleteFileW(target.c_str());
  return flushed;
#else
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *reason = LastSystemError();
    return false;
  }
  // O_EXCL makes open fail when the name is taken, so a file that was already there is neither
  // overwritten nor removed by the unlink at the end.
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) {
    *reason = LastSystemError();
    close(in);
    return false;
  }
  bool ok = true;
  bool fallback = false;
  // The kernel's copy first (reflinks or in-kernel copy where the file system has them).
  for (;;) {
    // Null offsets make the call advance both descriptors' own positions. It may copy less than
    // the 1 GiB asked for, so it is repeated until 0 marks the end of the input.
    const ssize_t n = copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) {
        fallback = true;
      } else {
        ok = false;
        *reason = LastSystemError();
      }
      break;
    }
  }
  if (fallback) {
    // Start again from both files' current positions, which the kernel copy left in step.
    static thread_local char chunk[1 << 20];
    for (;;) {
      const ssize_t got = read(in, chunk, sizeof chunk);
      if (got == 0) break;
      if (got < 0) {
        ok = false;
        *reason = LastSystemError();
        break;
      }
      ssize_t done = 0;
      while (done < got) {
        const ssize_t put = write(out, chunk + done, static_cast<size_t>(got - done));
        if (put <= 0) {
          ok = false;
          *reason = put < 0 ? LastSystemError() : "short write";
          break;
        }
        done += put;
      }
      if (!ok) break;
    }
  }
  if (ok && fsync(out) != 0) {
    ok = false;
    *reason = LastSystemError();
  }
  // close stands first in the test so that it runs even after a failure; it can report a late
  // write error, but that does not replace an earlier reason.
  if (close(out) != 0 && ok) {
    ok = false;
    *reason = LastSystemError();
  }
  close(in);
  if (!ok) unlink(to.c_str());
  return ok;
#endif
}

}  // namespace vantrel_cli
