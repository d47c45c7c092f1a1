#include "library_lines.h"

#include <fcntl.h>
#include <stdio.h>

#include <mutex>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vantrel_cli {

namespace {

std::mutex turn;

#if defined(_WIN32)
int MakePipe(int fds[2]) { return _pipe(fds, 1 << 16, _O_BINARY); }
#else
int MakePipe(int fds[2]) { return pipe(fds); }
#endif

}  // namespace

// The library's lines are short (one per outcome, a path each), far below the pipe's
// capacity, so the pipe is read after the call.
std::string CatchLibraryLines(const std::function<void()>& body) {
  std::lock_guard<std::mutex> hold(turn);
  int fds[2];
  fflush(stdout);
  const int saved = dup(1);
  if (saved < 0 || MakePipe(fds) != 0) {
    if (saved >= 0) close(saved);
    body();
    fflush(stdout);
    return std::string();
  }
  dup2(fds[1], 1);
  close(fds[1]);
  body();
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string text;
  char chunk[4096];
  for (;;) {
#if defined(_WIN32)
    const int got = _read(fds[0], chunk, sizeof chunk);
#else
    const ssize_t got = read(fds[0], chunk, sizeof chunk);
#endif
    if (got <= 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  close(fds[0]);
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

}  // namespace vantrel_cli
