// Small text helpers that the library's lines and the program's share.
#ifndef VANTREL_BASE_TEXT_H
#define VANTREL_BASE_TEXT_H

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace vantrel {

// text in double quotes, as lines name files, paths and names: "\"mods/Hero.uasset\"".
std::string Quoted(const std::string& text);

// value as 0x and at least digits hexadecimal digits, in capitals: Hex(0xE9, 2) is "0xE9",
// Hex(0x12A, 6) "0x00012A".
std::string Hex(uint64_t value, int digits);

// Whether text starts with prefix, unit for unit.
template <typename Char>
bool StartsWith(const std::basic_string<Char>& text, const Char* prefix) {
  return text.compare(0, std::char_traits<Char>::length(prefix), prefix) == 0;
}

// The same for a text ending in 0; it allocates nothing.
template <typename Char>
bool StartsWith(const Char* text, const Char* prefix) {
  for (size_t i = 0; prefix[i] != Char(0); ++i) {
    if (text[i] != prefix[i]) return false;  // text's end, its 0, differs too
  }
  return true;
}

}  // namespace vantrel

#endif
