#include "base/text.h"

namespace vantrel {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Hex(uint64_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (; value != 0 || static_cast<int>(text.size()) < digits; value >>= 4) {
    text.insert(text.begin(), kDigits[value & 0xF]);
  }
  if (text.empty()) text = "0";
  return "0x" + text;
}

}  // namespace vantrel
