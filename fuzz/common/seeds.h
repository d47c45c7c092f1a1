// The seed corpora, made with the testkit's package builder: each target's folder has a
// seeds.cpp with its list, which make_fuzz_seeds (common/make_seeds.cpp) writes as the files of
// <target>/corpus/.
#ifndef VANTREL_FUZZ_SEEDS_H
#define VANTREL_FUZZ_SEEDS_H

#include <string>
#include <vector>

namespace vantrel_fuzz {

struct Seed {
  std::string name;  // file name in the corpus folder
  std::vector<char> bytes;
};

std::vector<Seed> FindPathSeeds();
std::vector<Seed> FindTwoSeeds();
std::vector<Seed> RenameSeeds();

}  // namespace vantrel_fuzz

#endif
