/*
 * Collects what code prints by pointing descriptor 1 at a scratch file while it runs, then reading
 * that file back and deleting it. This works below stdio, so the stream's buffer has to be flushed
 * at both switches.
 */
#include "capture.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace vantrel_test {

std::string CaptureStdout(const std::function<void()>& body) {
  char path[64];
  static int serial = 0;
  snprintf(path, sizeof path, "vantrel-stdout-%d-%d.txt", static_cast<int>(getpid()), serial++);
  // Text still buffered from earlier would otherwise end up in the capture.
  fflush(stdout);
#if defined(_WIN32)
  const int fd = _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
#endif
  if (fd < 0) abort();
  const int saved = dup(1);
  dup2(fd, 1);
  close(fd);
  body();
  fflush(stdout);
  dup2(saved, 1);
  close(saved);

  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  remove(path);
  const std::string raw = text.str();
  std::string result;
  for (size_t i = 0; i < raw.size(); ++i) {
    // Only a '\r' directly before '\n' is dropped: "a\r\n" gives "a\n", a lone '\r' stays.
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    result += raw[i];
  }
  return result;
}

std::string Format(const char* format, const std::string& path) {
  char line[4096];
  snprintf(line, sizeof line, format, path.c_str());
  return line;
}

}  // namespace vantrel_test
