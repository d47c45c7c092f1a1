/*
 * Writes UTF-8 text straight to the system's handles, past stdio's buffers, with one lock around
 * each write so that lines from several threads do not mix. InitConsole duplicates standard
 * output, and Out writes to that duplicate, so the program's lines still reach the first
 * destination after descriptor 1 is redirected. A failed Out sets a flag that nothing clears,
 * which OutFailed reports.
 */
#include "console.h"

#include <errno.h>
#include <stdio.h>

#include <mutex>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

#include "unicode.h"

namespace vantrel_cli {

namespace {

std::mutex streamLock;

#if defined(_WIN32)
// Out fails for any non-empty text until InitConsole sets this.
HANDLE outHandle = INVALID_HANDLE_VALUE;

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

bool WriteTo(HANDLE handle, const std::string& text) {
  if (text.empty()) return true;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return false;
  if (IsConsole(handle)) {
    const std::wstring wide = Utf8ToWide(text);
    DWORD written;
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) !=
           0;
  }
  // Files and pipes get UTF-8 with the platform's line ends.
  std::string bytes;
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  DWORD written = 0;
  return WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}
#else
int outFd = 1;

bool WriteTo(int fd, const std::string& text) {
  size_t done = 0;
  // write may take only part of the text, as a pipe can, so the loop goes on from done; a call
  // that a signal interrupted before any byte went out is tried again.
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}
#endif

bool outFailed = false;  // under streamLock

}  // namespace

void InitConsole() {
  // What stdio still holds goes out first, since Out bypasses that buffer and would otherwise
  // overtake it.
  fflush(stdout);
#if defined(_WIN32)
  const int saved = _dup(1);
  outHandle = saved >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(saved))
                         : GetStdHandle(STD_OUTPUT_HANDLE);
#else
  const int saved = dup(1);
  outFd = saved >= 0 ? saved : 1;
#endif
}

std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
#if defined(_WIN32)
  (void)argc;
  (void)argv;
  int count = 0;
  // argv would hold ANSI text, in which characters outside the code page are already lost.
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(WideToUtf8(wide[i]));
  LocalFree(wide);
#else
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
#endif
  return arguments;
}

bool Out(const std::string& text) {
  std::lock_guard<std::mutex> hold(streamLock);
#if defined(_WIN32)
  const bool written = WriteTo(outHandle, text);
#else
  const bool written = WriteTo(outFd, text);
#endif
  outFailed = outFailed || !written;
  return written;
}

bool OutFailed() {
  std::lock_guard<std::mutex> hold(streamLock);
  return outFailed;
}

void Err(const std::string& text) {
  std::lock_guard<std::mutex> hold(streamLock);
#if defined(_WIN32)
  WriteTo(GetStdHandle(STD_ERROR_HANDLE), text);
#else
  WriteTo(2, text);
#endif
}

void ErrLine(const std::string& text) { Err("vantrel-rename: " + text + "\n"); }

bool ErrIsTerminal() {
#if defined(_WIN32)
  return IsConsole(GetStdHandle(STD_ERROR_HANDLE));
#else
  return isatty(2) == 1;
#endif
}

void Progress(const std::string& text) {
  // Back to the line's start, the text, and blanks over what is left of the previous one
  // (no escape sequences: older Windows consoles print them as they are).
  static size_t shown = 0;
  std::string line = "\r" + text;
  // The text is written twice so that the cursor ends behind it, not behind the blanks: after a
  // line of 9 bytes, "8 files" (7) gets two blanks, a return and the text again. An empty text
  // leaves only blanks.
  if (text.size() < shown) line += std::string(shown - text.size(), ' ') + "\r" + text;
  shown = text.size();
  Err(line);
}

std::string FromLibraryText(const std::string& text) {
#if defined(_WIN32)
  return WideToUtf8(AnsiToWide(text));
#else
  return text;
#endif
}

}  // namespace vantrel_cli
