/*
 * Captures stdout by pointing descriptor 1 at a private file while a function runs, then reading
 * that file back and emptying it for the next capture. Working on the descriptor catches whatever
 * goes through the C runtime's stdout. A failed step aborts the process, since a test could not
 * trust the text after it.
 */
#include "capture.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <filesystem>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vantrel_test {

namespace {

void Fail(const char* what) {
  fprintf(stderr, "stdout capture: %s failed\n", what);
  abort();
}

#if defined(_WIN32)
// A file in the temporary folder that Windows deletes once the last handle to it is closed.
int OpenCaptureFile() {
  // The process id keeps test programs that run at the same time from sharing a file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("vantrel-stdout-" + std::to_string(_getpid()) + ".txt"))
                               .string();
  return _open(path.c_str(), _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY | _O_TEMPORARY,
               _S_IREAD | _S_IWRITE);
}
long long Position(int fd) { return _lseeki64(fd, 0, SEEK_CUR); }
bool Rewind(int fd) { return _lseeki64(fd, 0, SEEK_SET) == 0; }
bool ReadAll(int fd, char* bytes, long long count) {
  // _read starts at the descriptor's position, which is at the end after the writes.
  if (!Rewind(fd)) return false;
  for (long long done = 0; done < count;) {
    const int got = _read(fd, bytes + done, static_cast<unsigned int>(count - done));
    if (got <= 0) return false;
    done += got;
  }
  return true;
}
// Truncating does not move the position. Without the rewind the next capture would start behind a
// gap of zero bytes.
bool Empty(int fd) { return _chsize(fd, 0) == 0 && Rewind(fd); }
int Duplicate(int fd) { return _dup(fd); }
int Redirect(int from, int to) { return _dup2(from, to); }
void CloseFile(int fd) { _close(fd); }
#else
int OpenCaptureFile() { return memfd_create("vantrel-stdout", MFD_CLOEXEC); }
long long Position(int fd) { return lseek(fd, 0, SEEK_CUR); }
bool ReadAll(int fd, char* bytes, long long count) {
  for (long long done = 0; done < count;) {
    // pread takes its own offset and leaves the shared position alone, so no rewind is needed
    // before reading.
    const ssize_t got = pread(fd, bytes + done, static_cast<size_t>(count - done), done);
    if (got <= 0) return false;
    done += got;
  }
  return true;
}
bool Empty(int fd) { return ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0; }
int Duplicate(int fd) { return dup(fd); }
int Redirect(int from, int to) { return dup2(from, to); }
void CloseFile(int fd) { close(fd); }
#endif

// The capture file, opened on first use and kept for the whole run.
int CaptureFile() {
  static const int fd = OpenCaptureFile();
  if (fd < 0) Fail("creating the file");
  return fd;
}

// Everything written to the capture file so far, which is emptied again.
std::string Drain(int fd) {
  // Text still in the stdio buffer has to reach the file before its size is taken; otherwise it
  // would come out after stdout is restored.
  fflush(stdout);
  // The file starts empty and is written in sequence, so the position is also its size.
  const long long count = Position(fd);
  if (count < 0) Fail("finding the size");
  std::string raw(static_cast<size_t>(count), '\0');
  if (count > 0 && !ReadAll(fd, &raw[0], count)) Fail("reading back");
  if (!Empty(fd)) Fail("emptying the file");
  std::string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    // Drops a '\r' only in front of '\n'; a lone one is kept as part of the text.
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  return text;
}

}  // namespace

std::string CaptureStdout(const std::function<void()>& body) {
  const int file = CaptureFile();
  // Text printed earlier is still buffered and belongs to the old stdout. Flushed after the
  // redirect, it would show up in the capture.
  fflush(stdout);
  // The copy keeps the old stdout open while descriptor 1 points elsewhere, and is closed once it
  // has been put back.
  const int saved = Duplicate(1);
  if (saved < 0 || Redirect(file, 1) < 0) Fail("redirecting stdout");
  body();
  // Descriptor 1 shares the file's position with `file`, so the drain sees what body wrote.
  std::string text = Drain(file);
  if (Redirect(saved, 1) < 0) Fail("restoring stdout");
  CloseFile(saved);
  return text;
}

std::string Format(const char* format, const std::string& path) {
  // The extra 256 bytes are for the format's own words; snprintf cuts a longer line short.
  std::vector<char> line(path.size() + 256);
  snprintf(line.data(), line.size(), format, path.c_str());
  return line.data();
}

std::string Format(const char* format, const std::string& path, const std::string& name) {
  std::vector<char> line(path.size() + name.size() + 512);
  snprintf(line.data(), line.size(), format, path.c_str(), name.c_str());
  return line.data();
}

}  // namespace vantrel_test
