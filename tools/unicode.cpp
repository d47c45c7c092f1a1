/*
 * Converts between the program's UTF-8, Windows' UTF-16 and the ANSI code page; outside Windows it
 * compiles to nothing.
 */
#include "unicode.h"

#if defined(_WIN32)
#include <windows.h>

#include "base/utf.h"

namespace vantrel_cli {

// Windows' wide characters are UTF-16 units: the library's one conversion serves.
std::wstring Utf8ToWide(const std::string& text) {
  const std::u16string units = vantrel::Utf16FromUtf8(text);
  return std::wstring(units.begin(), units.end());
}

std::string WideToUtf8(const std::wstring& text) {
  return vantrel::Utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

// Asks for the length first, then converts. The content of ansi counts only when this returns
// true.
bool WideToAnsi(const std::wstring& text, std::string* ansi) {
  ansi->clear();
  // The Windows call reports 0 for empty input, which would look like a failure below.
  if (text.empty()) return true;
  BOOL usedDefault = FALSE;
  const int n =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                          nullptr, 0, nullptr, &usedDefault);
  // usedDefault is set when some character had to be replaced by the default one.
  if (n <= 0 || usedDefault) return false;
  ansi->assign(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                      &(*ansi)[0], n, nullptr, &usedDefault);
  // The way back must give the same characters.
  return !usedDefault && AnsiToWide(*ansi) == text;
}

std::wstring AnsiToWide(const std::string& text) {
  // A length of 0 is an error to MultiByteToWideChar, so empty text is answered here.
  if (text.empty()) return std::wstring();
  const int n =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
  return wide;
}

}  // namespace vantrel_cli
#endif
