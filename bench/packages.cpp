/*
 * Builds a package whose front comes from the testkit and whose body is filled with one of several
 * patterns that load a search for the name in different ways. MakePackage measures the front,
 * builds the package at full size and hands the body to a filler, which overwrites it in place.
 * The text filler draws from a generator with a fixed seed, so the same arguments give the same
 * bytes on every run. Names need at least two characters.
 */
#include "packages.h"

#include <stdint.h>
#include <string.h>

#include "package_builder.h"

namespace vantrel_bench {

namespace {

// A xorshift generator. The state must not be zero, as zero would yield zero for ever.
uint64_t Next(uint64_t* state) {
  *state ^= *state << 13;
  *state ^= *state >> 7;
  *state ^= *state << 17;
  return *state;
}

// Words of a package's strings, and pieces of the name that do not make it whole.
std::vector<std::string> Words(const std::string& name) {
  std::vector<std::string> words = {"/Script/Engine",
                                    "/Script/CoreUObject",
                                    "/Game/Characters/",
                                    "Material",
                                    "Texture2D",
                                    "SkeletalMesh",
                                    "BlueprintGeneratedClass",
                                    "None",
                                    "Default",
                                    "ArrayProperty",
                                    "Hat",
                                    "hair",
                                    "HUD",
                                    "Hit",
                                    "0",
                                    "1",
                                    "128",
                                    "65535",
                                    "3.1415",
                                    "ObjectProperty",
                                    "Package",
                                    "PersistentLevel",
                                    "StaticMeshComponent",
                                    "RootComponent",
                                    "bHidden",
                                    "h",
                                    "H"};
  // For Hero_Knight_01 these are Hero_Knight_0, Hero_Kn, ero_Knight_01 and Hero_Knight_0#.
  const std::string misses[] = {name.substr(0, name.size() - 1), name.substr(0, name.size() / 2),
                                name.substr(1), name.substr(0, name.size() - 1) + "#"};
  for (const std::string& miss : misses) words.push_back(miss);
  return words;
}

void FillText(const std::string& name, char* p, size_t n) {
  const std::vector<std::string> words = Words(name);
  uint64_t state = 0x9E3779B97F4A7C15ull;
  size_t i = 0;
  while (i < n) {
    // One draw decides both the word, from its remainder, and the separator after it, from its
    // higher bits.
    const uint64_t r = Next(&state);
    const std::string& word = words[r % words.size()];
    // The last word is cut to fit: with 5 bytes left, Material becomes Mater and no separator
    // follows.
    const size_t take = word.size() < n - i ? word.size() : n - i;
    memcpy(p + i, word.data(), take);
    i += take;
    // The separator keeps neighbours from joining into the name, as "H" followed by
    // "ero_Knight_01" would. One in eleven is a zero byte, and a fifth of the others are slashes.
    if (i < n) p[i++] = (r >> 32) % 11 == 0 ? '\0' : (r >> 40) % 5 == 0 ? '/' : ' ';
  }
}

void FillNearMisses(const std::string& name, char* p, size_t n) {
  std::string miss = name;
  // Hero_Knight_01 becomes Hero_Knight_#1, so a comparison from the left matches 12 bytes before
  // it fails.
  miss[miss.size() - 2] = '#';
  for (size_t i = 0; i < n; ++i) p[i] = miss[i % miss.size()];
}

}  // namespace

std::vector<char> MakePackage(const std::string& name, size_t size, Body body) {
  const std::vector<std::string> names = {"/Script/CoreUObject",
                                          "/Script/Engine",
                                          "/Game/Characters/" + name,
                                          name,
                                          "Class",
                                          "Package",
                                          "SkeletalMesh",
                                          "None"};
  // A first build with an empty body gives the size of the front. The size asked for must be at
  // least that, as the subtraction below is unsigned.
  const size_t front = vantrel_test::BuildPackage(names, 0).bytes.size();
  vantrel_test::Package package = vantrel_test::BuildPackage(names, size - front);
  char* bodyStart = package.bytes.data() + front;
  const size_t bodySize = size - front;
  switch (body) {
    case Body::kText: FillText(name, bodyStart, bodySize); break;
    case Body::kRunOfFirstByte: memset(bodyStart, name[0], bodySize); break;
    case Body::kNearMisses: FillNearMisses(name, bodyStart, bodySize); break;
    case Body::kFirstTwoBytes:
      for (size_t i = 0; i < bodySize; ++i) bodyStart[i] = name[i % 2];
      break;
    case Body::kDenseThenText:
      FillText(name, bodyStart, bodySize);
      // Laid over the finished text, so the bytes after the dense start equal those of kText at
      // the same positions.
      for (size_t i = 0; i < kDenseStart && i < bodySize; ++i) bodyStart[i] = name[i % 2];
      break;
  }
  // A member is not moved on return by itself; without the move the whole package would be copied.
  return std::move(package.bytes);
}

}  // namespace vantrel_bench
