// How the inputs of the search targets are laid out: a flags byte, the name's length (16 bits,
// little-endian, cut to the bytes that follow), the name, then the text, up to the end.
#ifndef VANTREL_FUZZ_SEARCH_INPUT_H
#define VANTREL_FUZZ_SEARCH_INPUT_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace vantrel_fuzz {

// Flags both search targets know.
constexpr uint8_t kWesternLocale = 0x01;  // search in a single-byte Western locale

struct SearchInput {
  uint8_t flags;
  const uint8_t* name;
  size_t nameLen;
  const uint8_t* text;
  size_t textLen;
};

// False when the input is too short to hold the flags and the length.
bool SplitSearchInput(const uint8_t* data, size_t size, SearchInput* input);

// The input that splits into these parts, for the seed corpora.
std::vector<char> JoinSearchInput(uint8_t flags, const std::string& name,
                                  const std::vector<char>& text);

}  // namespace vantrel_fuzz

#endif
