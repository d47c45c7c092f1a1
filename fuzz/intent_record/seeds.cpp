// Seeds of the intent record target: records of the replacements ReplaceSet writes (new files
// moved over the set's, old companions removed, backups moved into place first) for each stem
// the input can choose, whole, with their last line left for the target to make right, cut, with
// a byte changed, with a name that holds a field of its own; and step lists for the target's
// carving.
#include <string>
#include <vector>

#include "../common/seeds.h"
#include "io/intent_record.h"

namespace vantrel_fuzz {

namespace {

// A literal whole, the zeros in it included.
template <size_t N>
std::string Literal(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// The flags byte, the cut, the change, then the text (intent_record_fuzzer.cpp).
Seed Input(const std::string& name, uint8_t flags, unsigned cut, unsigned at,
           const std::string& text) {
  std::string bytes{static_cast<char>(flags),    static_cast<char>(cut & 0xFF),
                    static_cast<char>(cut >> 8), static_cast<char>(at & 0xFF),
                    static_cast<char>(at >> 8),  static_cast<char>(0x20)};
  bytes += text;
  return {name, std::vector<char>(bytes.begin(), bytes.end())};
}

vantrel::NativePath N(const std::string& name) {
  return vantrel::Append(vantrel::NativePath(), name.c_str());
}

std::string Record(const std::vector<vantrel::RecordStep>& steps) {
  std::string text;
  vantrel::FormatRecord(steps, &text);
  return text;
}

}  // namespace

std::vector<Seed> IntentRecordSeeds() {
  const char* const stems[4] = {"Hero", "Villain", "H", "Hero.x"};
  std::vector<Seed> seeds;
  for (uint8_t s = 0; s < 4; ++s) {
    const std::string stem = stems[s];
    const auto temp = [&](const std::string& target, int n) {
      return N(target + ".4242-4243-" + std::to_string(n) + ".vtmp");
    };
    const std::string uasset = stem + ".uasset", uexp = stem + ".uexp";
    const std::string replacement = Record({{temp(uexp, 0), N(uexp)},
                                            {temp(uasset, 0), N(uasset)},
                                            {vantrel::NativePath(), N(stem + ".ubulk")}});
    const std::string backups = Record({{temp(uasset + ".bak", 1), N(uasset + ".bak")},
                                        {temp(stem + ".uptnl.bak", 0), N(stem + ".uptnl.bak")},
                                        {temp(uasset, 2), N(uasset)},
                                        {vantrel::NativePath(), N(stem + ".uptnl")}});
    const std::string label = "stem" + std::to_string(s) + "-";
    seeds.push_back(Input(label + "replacement", s, 40, 17, replacement));
    seeds.push_back(Input(label + "replacement-end-made-right", s | 4, 3, 90, replacement));
    seeds.push_back(Input(label + "backups", s, 70, 70, backups));
    seeds.push_back(Input(label + "cut", s, 0, 0, replacement.substr(0, replacement.size() / 2)));
    std::string changed = backups;
    changed[30] ^= 1;
    seeds.push_back(Input(label + "changed", s | 4, 5, 5, changed));
  }
  seeds.push_back(Input("no-steps", 0, 1, 1, Record({})));
  seeds.push_back(Input("the-header-alone", 4, 1, 1, "vantrel set 1\n"));
  // A removed file whose name holds a temporary's field: only the moves' sources are moved.
  seeds.push_back(Input("a-name-holding-a-field", 4, 60, 2,
                        Record({{N("Hero.uasset.1-2-3.vtmp"), N("Hero.uasset")},
                                {vantrel::NativePath(), N("Hero.x 22:Hero.uexp.7-8-9.vtmp")}})));
  // Step lists for the carving (kind byte, then names or numbers): moves of each of the set's
  // names with good and bad numbers, removals, names of bytes.
  seeds.push_back(Input("carved-moves", 0, 200, 0,
                        Literal("\x03\x01\x02\x03\x05\x10\x20\x30\x07\x00\x01\x02"
                                "\x0b\x09\x09\x09\x0d\x01\x01\x01\x0f\x02\x02\x02")));
  seeds.push_back(Input("carved-removals-and-names", 1, 12, 0,
                        Literal("\x02\x04\x06\x08\x0a\x0c\x0e"
                                "\x00\x0bHero.uasset"
                                "\x11\x0bHero.uasset\x0a"
                                "Hero.x.1-2-3.vtmp")));
  return seeds;
}

}  // namespace vantrel_fuzz
