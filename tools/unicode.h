// Conversions between UTF-8 (the program's own strings), UTF-16 (Windows' file and console
// functions) and the ANSI code page (the library's strings on Windows).
#ifndef VANTREL_TOOLS_UNICODE_H
#define VANTREL_TOOLS_UNICODE_H

#include <string>

namespace vantrel_cli {

#if defined(_WIN32)
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);
// False when a character has no exact form in the ANSI code page (no best-fit guesses).
bool WideToAnsi(const std::wstring& text, std::string* ansi);
std::wstring AnsiToWide(const std::string& text);
#endif

}  // namespace vantrel_cli

#endif
