/*
 * Makes package strings printable as UTF-8: text that passes IsUtf8 is kept, and anything else is
 * converted byte by byte from Latin-1.
 */
#include "text_bytes.h"

namespace vantrel_cli {

namespace {

bool IsUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many bytes follow: 0xE2 gives 2. The 9 marks a byte that cannot
    // start a sequence.
    size_t follow = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
    if (follow == 9 || (c >= 0x80 && c < 0xC2 && follow == 1)) return false;
    // The sequence would run past the end.
    if (i + follow >= text.size()) return false;
    for (size_t k = 1; k <= follow; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
    }
    i += follow + 1;
  }
  return true;
}

}  // namespace

std::string Latin1ToUtf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string ValidUtf8(const std::string& text) { return IsUtf8(text) ? text : Latin1ToUtf8(text); }

}  // namespace vantrel_cli
