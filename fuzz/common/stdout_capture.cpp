/*
 * Swaps descriptor 1 for a temporary file and returns, on each take, the bytes written since the
 * last one. The two platform branches supply the same helpers, so TakeStdout has no conditionals
 * of its own. Descriptor 1's offset carries the state: it stands at the end of what was written
 * and so doubles as the size, until emptying the file sets it back to 0.
 */
#include "stdout_capture.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <filesystem>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vantrel_fuzz {

namespace {

void Fail(const char* what) {
  fprintf(stderr, "stdout capture: %s failed\n", what);
  abort();
}

#if defined(_WIN32)
// A file in the temporary folder that Windows deletes once the last handle to it is closed.
int OpenCaptureFile() {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("vantrel-fuzz-stdout-" + std::to_string(_getpid()) + ".txt"))
                               .string();
  return _open(path.c_str(), _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY | _O_TEMPORARY,
               _S_IREAD | _S_IWRITE);
}
long long Position(int fd) { return _lseeki64(fd, 0, SEEK_CUR); }
bool Rewind(int fd) { return _lseeki64(fd, 0, SEEK_SET) == 0; }
// Reading moves the offset that Position reports, so the count must be taken first. A read may
// return fewer bytes than asked, hence the loop.
bool ReadAll(int fd, char* bytes, long long count) {
  if (!Rewind(fd)) return false;
  for (long long done = 0; done < count;) {
    const int got = _read(fd, bytes + done, static_cast<unsigned int>(count - done));
    if (got <= 0) return false;
    done += got;
  }
  return true;
}
bool Empty(int fd) { return _chsize(fd, 0) == 0 && Rewind(fd); }
int Redirect(int fd) { return _dup2(fd, 1); }
void CloseFile(int fd) { _close(fd); }
#else
int OpenCaptureFile() { return memfd_create("vantrel-fuzz-stdout", MFD_CLOEXEC); }
long long Position(int fd) { return lseek(fd, 0, SEEK_CUR); }
bool ReadAll(int fd, char* bytes, long long count) {
  for (long long done = 0; done < count;) {
    const ssize_t got = pread(fd, bytes + done, static_cast<size_t>(count - done), done);
    if (got <= 0) return false;
    done += got;
  }
  return true;
}
// Truncating leaves the offset where it was: without the seek, the next write would land past the
// end, behind a gap of zero bytes.
bool Empty(int fd) { return ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0; }
int Redirect(int fd) { return dup2(fd, 1); }
void CloseFile(int fd) { close(fd); }
#endif

// Points descriptor 1 at the capture file, once.
void StartCapture() {
  // Text buffered so far belongs to the original stdout, so it goes out before the switch.
  fflush(stdout);
  const int fd = OpenCaptureFile();
  if (fd < 0) Fail("creating the file");
  if (Redirect(fd) < 0) Fail("redirecting stdout");
  // Descriptor 1 now holds the file open; the second descriptor is not needed.
  CloseFile(fd);
}

}  // namespace

std::string TakeStdout() {
  static bool started = false;
  if (!started) {
    StartCapture();
    started = true;
    return "";
  }
  fflush(stdout);
  const long long count = Position(1);
  if (count < 0) Fail("finding the size");
  std::string raw(static_cast<size_t>(count), '\0');
  if (count > 0 && !ReadAll(1, &raw[0], count)) Fail("reading back");
  if (!Empty(1)) Fail("emptying the file");
  std::string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    // Only the pair loses its '\r': "a\r\nb" becomes "a\nb", while a lone '\r', even as the last
    // byte, stays.
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  return text;
}

}  // namespace vantrel_fuzz
