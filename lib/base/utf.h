// UTF-8 and UTF-16, the one conversion between them: names in packages are 8-bit or UTF-16,
// paths and reports UTF-8, and Windows' wide file functions take UTF-16.
#ifndef VANTREL_BASE_UTF_H
#define VANTREL_BASE_UTF_H

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace vantrel {

// The length (1 to 4) of the well-formed UTF-8 sequence that starts at text[at], its code point
// in *code; 0 when the byte there starts none: a continuation byte, an overlong form (C0, C1,
// E0 80..9F, F0 80..8F), a surrogate (ED A0..BF), past U+10FFFF (F4 90.., F5..FF) or cut short.
// The one judgement of UTF-8 that the library and the program make.
size_t Utf8SequenceAt(const std::string& text, size_t at, uint32_t* code);

// Where the first byte of text stands that does not start or continue a well-formed sequence;
// npos when text is all UTF-8.
size_t FirstNonUtf8(const std::string& text);

bool IsUtf8(const std::string& text);

// Each character of text in UTF-16 code units; a byte that does not start or continue a
// well-formed sequence (an overlong form, a surrogate, past U+10FFFF, cut short) becomes U+FFFD.
std::u16string Utf16FromUtf8(const std::string& text);

// Each code point of text in UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8FromUtf16(const std::u16string& text);

}  // namespace vantrel

#endif
