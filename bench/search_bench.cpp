// FindTwoStringPositions, the library's and the plain reference scan's, on the same package
// texts: 1, 64 and 256 MiB of package-like text, and 64 MiB of each hard case. memchr over
// the largest text, for a byte it does not hold, gives the speed of reading memory.
#include <benchmark/benchmark.h>
#include <string.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "reference_search.h"
#include "package/name_search.h"
#include "benchmarks.h"
#include "packages.h"

namespace vantrel_bench {

namespace {

// A name and a body to search it in; the package's name table holds the name twice.
struct Case {
  const char* what;
  std::string name;
  Body body;
  bool plainToo = true;  // whether the plain scan is timed on it too
};

std::string Repeat(const std::string& part, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += part;
  return out;
}

const Case kTypical = {"text", "Hero_Knight_01", Body::kText};
const Case kHardCases[] = {
    {"run-of-first-byte", "Hero_Knight_01", Body::kRunOfFirstByte},
    {"run-of-first-byte-name-aaaab", "aaaaaaaaaaaaaaaaaaab", Body::kRunOfFirstByte},
    {"near-misses", "Hero_Knight_01", Body::kNearMisses},
    {"dense-candidates", "ababababababababaaab", Body::kFirstTwoBytes},
    // A candidate at every other position, each failing only after 240 bytes: the case the
    // two-way search is there for. The plain scan would take a minute here (63 s).
    {"dense-candidates-name-244", Repeat("ab", 120) + "aaab", Body::kFirstTwoBytes, false},
    // Dense candidates at the start of the body only: the search must not hand the 64 MiB
    // of text behind them to the slower two-way search.
    {"dense-then-text", "ababababababababaaab", Body::kDenseThenText},
};

// Each text is made once, when a benchmark first needs it, outside the timed loop.
const std::vector<char>& Text(const Case& c, size_t size) {
  static std::map<std::pair<std::string, size_t>, std::vector<char>> texts;
  std::vector<char>& text = texts[{c.what, size}];
  if (text.empty()) text = MakePackage(c.name, size, c.body);
  return text;
}

void SearchLibrary(benchmark::State& state, const Case& c, size_t size) {
  const std::vector<char>& text = Text(c, size);
  unsigned int pos1 = 0;
  unsigned int pos2 = 0;
  for (auto _ : state) {
    vantrel::FindNameEntries(c.name.c_str(), text.data(), static_cast<unsigned int>(text.size()),
                             &pos1, &pos2, vantrel::Silent());
    benchmark::DoNotOptimize(pos1);
    benchmark::DoNotOptimize(pos2);
  }
  if (pos1 == 0 || pos2 == 0) state.SkipWithError("the two name entries were not found");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void SearchPlain(benchmark::State& state, const Case& c, size_t size) {
  const std::vector<char>& text = Text(c, size);
  unsigned int pos1 = 0;
  unsigned int pos2 = 0;
  std::string printed;
  for (auto _ : state) {
    vantrel_reference::FindTwoStringPositions(c.name.c_str(), text.data(),
                                              static_cast<unsigned int>(text.size()), &pos1, &pos2,
                                              &printed);
    benchmark::DoNotOptimize(pos1);
    benchmark::DoNotOptimize(pos2);
  }
  if (pos1 == 0 || pos2 == 0 || !printed.empty()) {
    state.SkipWithError("the two name entries were not found");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void Memchr(benchmark::State& state, const Case& c, size_t size) {
  const std::vector<char>& text = Text(c, size);
  // A byte the text does not hold, so that memchr reads it all.
  bool held[256] = {};
  for (char b : text) held[static_cast<unsigned char>(b)] = true;
  int absent = 255;
  while (absent > 0 && held[absent]) --absent;
  for (auto _ : state) {
    const char* bytes = text.data();
    benchmark::DoNotOptimize(bytes);
    benchmark::DoNotOptimize(memchr(bytes, absent, text.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void Register(const char* scan, void (*run)(benchmark::State&, const Case&, size_t), const Case& c,
              size_t size, int iterations) {
  const std::string name =
      std::string("search/") + scan + "/" + c.what + "/" + std::to_string(size / kMiB) + "MiB";
  benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
      name.c_str(), [=](benchmark::State& state) { run(state, c, size); });
  b->Unit(benchmark::kMillisecond)->UseRealTime();
  if (iterations > 0) b->Iterations(iterations);
}

}  // namespace

std::vector<std::string> SearchHardCases() {
  std::vector<std::string> names;
  for (const Case& c : kHardCases) names.push_back(c.what);
  return names;
}

void RegisterSearchBenchmarks() {
  // The plain scan takes about 10 ms a MiB: a few iterations at the larger sizes.
  Register("library", SearchLibrary, kTypical, 1 * kMiB, 0);
  Register("plain", SearchPlain, kTypical, 1 * kMiB, 0);
  Register("library", SearchLibrary, kTypical, 64 * kMiB, 0);
  Register("plain", SearchPlain, kTypical, 64 * kMiB, 2);
  Register("library", SearchLibrary, kTypical, 256 * kMiB, 0);
  Register("plain", SearchPlain, kTypical, 256 * kMiB, 1);
  Register("memchr", Memchr, kTypical, 256 * kMiB, 0);
  for (const Case& c : kHardCases) {
    Register("library", SearchLibrary, c, 64 * kMiB, 0);
    if (c.plainToo) Register("plain", SearchPlain, c, 64 * kMiB, 1);
  }
}

}  // namespace vantrel_bench
