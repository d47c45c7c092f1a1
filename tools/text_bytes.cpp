#include "text_bytes.h"

#include "base/utf.h"

namespace vantrel_cli {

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

std::string ValidUtf8(const std::string& text) {
  return vantrel::IsUtf8(text) ? text : Latin1ToUtf8(text);
}

}  // namespace vantrel_cli
