#if defined(_WIN32)

#include "io/output_path_windows.h"

#include <string.h>
#include <windows.h>

#include <new>

#include "base/text.h"

namespace vantrel {

namespace {

// The path as the ANSI functions read it; nullptr on failure.
wchar_t* Widen(const char* path) {
  const int count = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  if (count <= 0) return nullptr;
  wchar_t* wide = new (std::nothrow) wchar_t[count];
  if (wide == nullptr) return nullptr;
  if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide, count) != count) {
    delete[] wide;
    return nullptr;
  }
  return wide;
}

// The absolute form of wide, as GetFullPathNameW gives it (folders "." and ".." resolved, "/"
// turned into "\"); nullptr on failure.
wchar_t* Absolute(const wchar_t* wide) {
  const DWORD room = GetFullPathNameW(wide, 0, nullptr, nullptr);
  if (room == 0) return nullptr;
  wchar_t* full = new (std::nothrow) wchar_t[room];
  if (full == nullptr) return nullptr;
  const DWORD count = GetFullPathNameW(wide, room, full, nullptr);
  if (count == 0 || count >= room) {
    delete[] full;
    return nullptr;
  }
  return full;
}

// A new[] copy of prefix followed by text, with room for extra more characters.
wchar_t* Join(const wchar_t* prefix, const wchar_t* text, size_t extra, size_t* length) {
  const size_t prefixLength = wcslen(prefix), textLength = wcslen(text);
  wchar_t* joined = new (std::nothrow) wchar_t[prefixLength + textLength + extra + 1];
  if (joined == nullptr) return nullptr;
  wmemcpy(joined, prefix, prefixLength);
  wmemcpy(joined + prefixLength, text, textLength + 1);
  *length = prefixLength + textLength;
  return joined;
}

}  // namespace

wchar_t* WideOutputPath(const char* path, size_t extra, size_t* length) {
  wchar_t* wide = Widen(path);
  if (wide == nullptr) return nullptr;
  // A path in the "\\?\" form is taken literally by every wide function.
  if (StartsWith(wide, L"\\\\?\\")) {
    wchar_t* kept = Join(L"", wide, extra, length);
    delete[] wide;
    return kept;
  }
  wchar_t* full = Absolute(wide);
  delete[] wide;
  if (full == nullptr) return nullptr;
  wchar_t* result = nullptr;
  if (wcslen(full) + extra < MAX_PATH) {
    result = Join(L"", full, extra, length);
  } else if (StartsWith(full, L"\\\\.\\")) {
    result = nullptr;  // a device path: no temporary can stand beside it
  } else if (StartsWith(full, L"\\\\")) {
    result = Join(L"\\\\?\\UNC\\", full + 2, extra, length);
  } else {
    result = Join(L"\\\\?\\", full, extra, length);
  }
  delete[] full;
  return result;
}

}  // namespace vantrel

#endif
