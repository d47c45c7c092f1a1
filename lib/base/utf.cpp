/*
 * Text is converted one character at a time through its code point, in both directions. Malformed
 * input never stops a conversion: U+FFFD takes its place and reading goes on, so neither function
 * has a failure to report, and a damaged text does not survive a round trip unchanged.
 */
#include "base/utf.h"

#include <stdint.h>

namespace vantrel {

namespace {

// U+1F600 leaves 0xF600 after the subtraction; its top ten bits give 0xD83D and its low ten
// 0xDE00.
void AppendUtf16(std::u16string* out, uint32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    out->push_back(static_cast<char16_t>(c));
  }
}

}  // namespace

std::u16string Utf16FromUtf8(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // A stray continuation byte, 0xC0, 0xC1 and anything above 0xF4 get 0, which marks them as no
    // valid lead.
    const int extra = lead >= 0xC2 && lead <= 0xDF   ? 1
                      : lead >= 0xE0 && lead <= 0xEF ? 2
                      : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                     : 0;
    uint32_t c = lead & (0x3F >> extra);
    int k = 1;
    for (; extra > 0 && k <= extra && i + k < n; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) break;
      c = c << 6 | (next & 0x3F);
    }
    // k reaches extra + 1 only when every continuation byte was there. Two-byte forms need no
    // range check below, since leads start at 0xC2.
    const bool whole = extra > 0 && k == extra + 1;
    const bool valid = whole && !(extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) &&
                       !(extra == 3 && (c < 0x10000 || c > 0x10FFFF));
    if (valid) {
      AppendUtf16(&out, c);
      i += static_cast<size_t>(extra) + 1;
    } else {
      // Only the lead is skipped, so the bytes after it are read afresh: E2 82 41 gives U+FFFD
      // twice, then "A".
      out.push_back(0xFFFD);
      ++i;
    }
  }
  return out;
}

std::string Utf8FromUtf16(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // The ++i consumes the low surrogate too, so the loop doesn't meet it again as a lone one.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | c >> 18));
      out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace vantrel
