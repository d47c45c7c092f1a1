// The strings of a package that hold its base name, found with the library's own search. The
// library's rename searches them first and goes on only when it finds two.
#ifndef VANTREL_TOOLS_NAME_STRINGS_H
#define VANTREL_TOOLS_NAME_STRINGS_H

#include <stdint.h>

#include <string>
#include <vector>

namespace vantrel_cli {

struct NameString {
  uint32_t entry;    // the name entry's position (the string's start - 4)
  std::string text;  // the string's bytes, without its terminator
};

// The name the library's search looks for in the package at path: its file name up to the
// first '.'.
std::string SearchedName(const std::string& path);

// Every zero-terminated string of data holding name, in file order (case-insensitive, as the
// library compares). The library's search decides the first two, the rest follow.
std::vector<NameString> StringsHolding(const std::string& name, const std::vector<char>& data);

}  // namespace vantrel_cli

#endif
