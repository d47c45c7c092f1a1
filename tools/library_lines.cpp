/*
 * Collects what code prints to stdout into strings, in two ways. In the first, a thread-local
 * pointer names the buffer of the innermost open catch, and replacement print functions append to
 * it or, when it is null, pass the text on to the C runtime. In the second, descriptor 1 is
 * swapped for a pipe while the body runs; that affects the whole process, so a mutex lets one
 * thread in at a time. On Windows the replacements act only for a module whose import slots were
 * patched beforehand, while elsewhere the program's own printf and puts take that part.
 */
#include "library_lines.h"

#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <mutex>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vantrel_cli {

namespace {

// Null while no catch is open on this thread. Otherwise it points at a local string of
// CatchLibraryLines, so it must not be kept beyond that call.
thread_local std::string* catching = nullptr;
std::mutex stdoutTurn;

// Drops a '\r' only directly in front of a '\n': "a\r\nb" becomes "a\nb", while the '\r' of "a\rb"
// stays.
std::string WithoutCarriageReturns(const std::string& text) {
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

// Formats into a stack buffer first and allocates only when the text is longer. The first
// vsnprintf uses up its va_list, so the second pass needs the copy taken beforehand.
void Append(std::string* to, const char* format, va_list arguments) {
  va_list again;
  va_copy(again, arguments);
  char small[512];
  const int n = vsnprintf(small, sizeof small, format, arguments);
  // A negative count is a formatting error: nothing is appended, but the copied list must still be
  // ended.
  if (n < 0) {
    va_end(again);
    return;
  }
  // n leaves out the terminator: 511 characters still fit in the 512 bytes, while 512 take the
  // other branch with a buffer of 513.
  if (static_cast<size_t>(n) < sizeof small) {
    to->append(small, static_cast<size_t>(n));
  } else {
    std::string large(static_cast<size_t>(n) + 1, '\0');
    vsnprintf(&large[0], large.size(), format, again);
    to->append(large.data(), static_cast<size_t>(n));
  }
  va_end(again);
}

#if defined(_WIN32)
// Binary mode, so that reading does not translate line ends or take a 0x1A byte for the end of the
// text.
int MakePipe(int fds[2]) { return _pipe(fds, 1 << 16, _O_BINARY); }
#define dup _dup
#define dup2 _dup2
#define close _close
#define read _read

// msvcrt's own functions, for what is not caught: another stream, or no catch open.
int (*runtimeVprintf)(const char*, va_list) = nullptr;
int (*runtimePuts)(const char*) = nullptr;
int (*runtimeFputc)(int, FILE*) = nullptr;
int (*runtimeFputs)(const char*, FILE*) = nullptr;
size_t (*runtimeFwrite)(const void*, size_t, size_t, FILE*) = nullptr;
int (*runtimeVfprintf)(FILE*, const char*, va_list) = nullptr;

// Both conditions matter: stderr and files go to the runtime even while a catch is open.
bool Caught(FILE* stream) { return catching != nullptr && stream == stdout; }

// Gets printf's return value from the growth of the buffer, since Append itself returns nothing.
int AppendFormatted(const char* format, va_list arguments) {
  const size_t before = catching->size();
  Append(catching, format, arguments);
  return static_cast<int>(catching->size() - before);
}

int RoutedPrintf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int n = catching != nullptr ? AppendFormatted(format, arguments)
                                    : runtimeVprintf(format, arguments);
  va_end(arguments);
  return n;
}

int RoutedPuts(const char* text) {
  if (catching == nullptr) return runtimePuts(text);
  catching->append(text);
  catching->push_back('\n');
  return 1;
}

// The library's C++ code prints through MinGW's own printf, which writes to msvcrt's stdout
// one fputc at a time.
int RoutedFputc(int c, FILE* stream) {
  if (!Caught(stream)) return runtimeFputc(c, stream);
  catching->push_back(static_cast<char>(c));
  // As fputc does, returns the character as an unsigned char, so that a byte 0xFF gives 255 and is
  // not mistaken for EOF.
  return c & 0xFF;
}

int RoutedFputs(const char* text, FILE* stream) {
  if (!Caught(stream)) return runtimeFputs(text, stream);
  catching->append(text);
  return 1;
}

size_t RoutedFwrite(const void* data, size_t size, size_t count, FILE* stream) {
  if (!Caught(stream)) return runtimeFwrite(data, size, count, stream);
  // Appends by length, so zero bytes in the data are kept.
  catching->append(static_cast<const char*>(data), size * count);
  return count;
}

int RoutedVfprintf(FILE* stream, const char* format, va_list arguments) {
  return Caught(stream) ? AppendFormatted(format, arguments) : runtimeVfprintf(stream, format, arguments);
}

int RoutedFprintf(FILE* stream, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int n = RoutedVfprintf(stream, format, arguments);
  va_end(arguments);
  return n;
}

// Leaves *to null when the runtime has no such export; the caller tests for that before it patches
// anything.
template <typename Function>
void Original(HMODULE runtime, const char* name, Function* to) {
  // Through void*: GetProcAddress's FARPROC has no parameters.
  *to = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(runtime, name)));
}

struct Route {
  const char* name;
  ULONG_PTR to;
};

#else
int MakePipe(int fds[2]) { return pipe(fds); }
#endif

}  // namespace

// Catches nest: the outer buffer is put back afterwards, and what the inner body printed goes to
// the inner result only.
std::string CatchLibraryLines(const std::function<void()>& body) {
  std::string lines;
  std::string* outer = catching;
  catching = &lines;
  body();
  catching = outer;
  return WithoutCarriageReturns(lines);
}

// The library's lines are short, far below the pipe's capacity, so the pipe is read after.
std::string CatchStdout(const std::function<void()>& body) {
  std::lock_guard<std::mutex> hold(stdoutTurn);
  int fds[2];
  // Text still buffered from before belongs to the real stdout, so it must leave before descriptor
  // 1 changes.
  fflush(stdout);
  const int saved = dup(1);
  // Without a pipe the body still has to run: its output goes to the real stdout and the result is
  // empty.
  if (saved < 0 || MakePipe(fds) != 0) {
    if (saved >= 0) close(saved);
    body();
    fflush(stdout);
    return std::string();
  }
  dup2(fds[1], 1);
  // Descriptor 1 is now the pipe's write end. The spare one is closed here, so that restoring
  // stdout below closes the last of them and the reading loop meets an end instead of waiting
  // forever.
  close(fds[1]);
  body();
  // Pushes the body's buffered text into the pipe while descriptor 1 still leads there.
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string text;
  char chunk[4096];
  for (;;) {
    const int got = static_cast<int>(read(fds[0], chunk, sizeof chunk));
    if (got <= 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  close(fds[0]);
  return WithoutCarriageReturns(text);
}

std::string CatchInternalLines(const std::function<void()>& body) {
#if defined(_WIN32)
  return CatchStdout(body);
#else
  return CatchLibraryLines(body);
#endif
}

void RouteLibraryLines(void* module) {
#if defined(_WIN32)
  // Finds the runtime only if it is already loaded, and takes no reference to it.
  HMODULE runtime = GetModuleHandleA("msvcrt.dll");
  if (runtime == nullptr) return;
  Original(runtime, "vprintf", &runtimeVprintf);
  Original(runtime, "puts", &runtimePuts);
  Original(runtime, "fputc", &runtimeFputc);
  Original(runtime, "fputs", &runtimeFputs);
  Original(runtime, "fwrite", &runtimeFwrite);
  Original(runtime, "vfprintf", &runtimeVfprintf);
  // All or nothing: a routed function with no catch open calls through these pointers, so a single
  // missing one leaves the module as it was.
  if (!runtimeVprintf || !runtimePuts || !runtimeFputc || !runtimeFputs || !runtimeFwrite ||
      !runtimeVfprintf) {
    return;
  }
  const Route routes[] = {
      {"printf", reinterpret_cast<ULONG_PTR>(&RoutedPrintf)},
      {"puts", reinterpret_cast<ULONG_PTR>(&RoutedPuts)},
      {"fputc", reinterpret_cast<ULONG_PTR>(&RoutedFputc)},
      {"putc", reinterpret_cast<ULONG_PTR>(&RoutedFputc)},
      {"fputs", reinterpret_cast<ULONG_PTR>(&RoutedFputs)},
      {"fwrite", reinterpret_cast<ULONG_PTR>(&RoutedFwrite)},
      {"fprintf", reinterpret_cast<ULONG_PTR>(&RoutedFprintf)},
      {"vfprintf", reinterpret_cast<ULONG_PTR>(&RoutedVfprintf)},
  };
  // A module handle is the address the image is loaded at, and the offsets in its headers count
  // from there.
  BYTE* base = static_cast<BYTE*>(module);
  const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return;
  for (const IMAGE_IMPORT_DESCRIPTOR* d =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       d->Name != 0; ++d) {
    if (_stricmp(reinterpret_cast<const char*>(base + d->Name), "msvcrt.dll") != 0) continue;
    // Loading overwrites the FirstThunk table with addresses, so names come from the original
    // table where there is one. Both tables run in the same order, hence the two pointers advance
    // together.
    const IMAGE_THUNK_DATA* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
        base + (d->OriginalFirstThunk != 0 ? d->OriginalFirstThunk : d->FirstThunk));
    IMAGE_THUNK_DATA* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      // An import by ordinal carries no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const char* name = reinterpret_cast<const char*>(
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
      ULONG_PTR to = 0;
      for (const Route& route : routes) {
        if (strcmp(name, route.name) == 0) to = route.to;
      }
      if (to == 0) continue;
      DWORD was;
      // The slot's page may be read-only, so it is opened for this one write and then given back
      // its former protection. If it cannot be opened, the slot keeps the runtime's function.
      if (VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &was)) {
        slots->u1.Function = to;
        VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, was, &was);
      }
    }
  }
#else
  (void)module;
#endif
}

}  // namespace vantrel_cli

#if !defined(_WIN32)
// The program's printf and puts, exported (tools/CMakeLists.txt), so that the library's calls
// and those of the internal search linked into the program come here. Without a catch open on
// the calling thread they print as the C runtime's would.
extern "C" int printf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int n;
  if (vantrel_cli::catching != nullptr) {
    const size_t before = vantrel_cli::catching->size();
    vantrel_cli::Append(vantrel_cli::catching, format, arguments);
    n = static_cast<int>(vantrel_cli::catching->size() - before);
  } else {
    // vprintf, because a call of printf here would come back to this function.
    n = vprintf(format, arguments);
  }
  va_end(arguments);
  return n;
}

extern "C" int puts(const char* text) {
  if (vantrel_cli::catching == nullptr) {
    // Built from fputs and fputc for the same reason: puts is this function.
    return fputs(text, stdout) < 0 || fputc('\n', stdout) == EOF ? EOF : 1;
  }
  vantrel_cli::catching->append(text);
  vantrel_cli::catching->push_back('\n');
  return 1;
}
#endif
