/*
 * Splits a raw fuzz input into flags, a name and a text, and joins them back into one: a flag
 * byte, the name's length in two bytes, low byte first, then the name and the text.
 */
#include "search_input.h"

#include <algorithm>

namespace vantrel_fuzz {

namespace {

constexpr size_t kHeadSize = 3;

}  // namespace

bool SplitSearchInput(const uint8_t* data, size_t size, SearchInput* input) {
  if (size < kHeadSize) return false;
  const size_t rest = size - kHeadSize;
  const size_t wanted = static_cast<size_t>(data[1]) | static_cast<size_t>(data[2]) << 8;
  input->flags = data[0];
  input->name = data + kHeadSize;
  // A length of 300 with 10 bytes left gives a 10-byte name and an empty text.
  input->nameLen = wanted < rest ? wanted : rest;
  input->text = input->name + input->nameLen;
  input->textLen = rest - input->nameLen;
  return true;
}

std::vector<char> JoinSearchInput(uint8_t flags, const std::string& name,
                                  const std::vector<char>& text) {
  std::vector<char> input(kHeadSize + name.size());
  input[0] = static_cast<char>(flags);
  // 300 is stored as 0x2C, 0x01; a name has to stay within 65535 bytes to split back whole.
  input[1] = static_cast<char>(name.size() & 0xFF);
  input[2] = static_cast<char>(name.size() >> 8 & 0xFF);
  std::copy(name.begin(), name.end(), input.begin() + kHeadSize);
  input.insert(input.end(), text.begin(), text.end());
  return input;
}

}  // namespace vantrel_fuzz
