/*
 * Translates between the fuzzer's flat byte string and a rename case; the joining side writes the
 * head that the splitting side reads, so a seed built from in-range parts splits into those same
 * parts.
 */
#include "rename_input.h"

namespace vantrel_fuzz {

const char* const kPackageNames[4] = {"Hero", "Villain", "Hulk", "He"};

namespace {

constexpr size_t kHeadSize = 5;

}  // namespace

bool SplitRenameInput(const uint8_t* data, size_t size, RenameInput* input) {
  if (size < kHeadSize) return false;
  input->firstName = data[0] & 3;
  input->secondName = data[0] >> 2 & 3;
  input->output = static_cast<OutputBefore>(data[0] >> 4 & 3);
  const uint64_t wanted = static_cast<uint64_t>(data[1]) | static_cast<uint64_t>(data[2]) << 8 |
                          static_cast<uint64_t>(data[3]) << 16 |
                          static_cast<uint64_t>(data[4]) << 24;
  const size_t rest = size - kHeadSize;
  // With 5 bytes after the head, a wanted size of 3 gives 3 % 6 = 3, 5 leaves the second package
  // empty and 6 wraps to 0, so any four size bytes give a valid cut.
  const size_t firstSize = static_cast<size_t>(wanted % (static_cast<uint64_t>(rest) + 1));
  const char* bytes = reinterpret_cast<const char*>(data + kHeadSize);
  input->first.assign(bytes, bytes + firstSize);
  input->second.assign(bytes + firstSize, bytes + rest);
  return true;
}

Bytes JoinRenameInput(const RenameInput& input) {
  const uint32_t firstSize = static_cast<uint32_t>(input.first.size());
  Bytes joined(kHeadSize);
  // Each index must be at most 3, or it would spill into the next field's bits.
  joined[0] = static_cast<char>(input.firstName | input.secondName << 2 |
                                static_cast<unsigned int>(input.output) << 4);
  for (int i = 0; i < 4; ++i) joined[1 + i] = static_cast<char>(firstSize >> (8 * i));
  joined.reserve(kHeadSize + input.first.size() + input.second.size());
  joined.insert(joined.end(), input.first.begin(), input.first.end());
  joined.insert(joined.end(), input.second.begin(), input.second.end());
  return joined;
}

}  // namespace vantrel_fuzz
