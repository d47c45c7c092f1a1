// The seed corpora, made with the testkit's package builder: each target's folder has a
// seeds.cpp with its list, which make_fuzz_seeds (common/make_seeds.cpp) writes as the files of
// <target>/corpus/.
#ifndef VANTREL_FUZZ_SEEDS_H
#define VANTREL_FUZZ_SEEDS_H

#include <stddef.h>

#include <string>
#include <vector>

namespace vantrel_fuzz {

struct Seed {
  std::string name;  // file name in the corpus folder
  std::vector<char> bytes;
};

// Bytes [begin, end) of a package, for seeds that put a match at an edge of the text.
inline std::vector<char> Slice(const std::vector<char>& bytes, size_t begin, size_t end) {
  return std::vector<char>(bytes.begin() + begin, bytes.begin() + end);
}

std::vector<Seed> FindPathSeeds();
std::vector<Seed> FindTwoSeeds();
std::vector<Seed> RenameSeeds();
std::vector<Seed> HeaderSeeds();
std::vector<Seed> BatchListSeeds();
std::vector<Seed> IntentRecordSeeds();
std::vector<Seed> SetApiSeeds();

}  // namespace vantrel_fuzz

#endif
