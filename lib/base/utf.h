// UTF-8 and UTF-16, the one conversion between them: names in packages are 8-bit or UTF-16,
// paths and reports UTF-8, and Windows' wide file functions take UTF-16.
#ifndef VANTREL_BASE_UTF_H
#define VANTREL_BASE_UTF_H

#include <string>

namespace vantrel {

// Each character of text in UTF-16 code units; a byte that does not start or continue a
// well-formed sequence (an overlong form, a surrogate, past U+10FFFF, cut short) becomes U+FFFD.
std::u16string Utf16FromUtf8(const std::string& text);

// Each code point of text in UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8FromUtf16(const std::u16string& text);

}  // namespace vantrel

#endif
