// Seeds of the find_path target: names searched in packages from the builder, and in slices of
// them that put a match at the edges the search treats apart (a string at the start of the text,
// a match on the last bytes).
#include <string>
#include <vector>

#include "../common/search_input.h"
#include "../common/seeds.h"
#include "package_builder.h"

namespace vantrel_fuzz {

namespace {

using vantrel_test::BuildPackage;
using vantrel_test::Bytes;
using vantrel_test::Package;

// Where the text of entry i begins: after its length field.
size_t TextOf(const Package& p, size_t i) { return p.entries[i] + 4; }

}  // namespace

std::vector<Seed> FindPathSeeds() {
  const Package hero = BuildPackage({"/Game/Chars/Hero", "Hero", "/Script/Engine"});
  const Package last = BuildPackage({"/Script/Engine", "Hero"});
  const Package accented = BuildPackage({"/Game/Chars/\xE9lise", "\xE9lise"});
  const Package misses =
      BuildPackage({"/Game/Her", "/Game/Herb", "/Game/HerO_", "He", "/Game/Hero"});
  const std::string longPath = "/Game/" + std::string(300, 'x') + "/Hero";
  const Package longName = BuildPackage({longPath, "Hero"});
  // Strings that keep matching the name for a long way and then fail, one start on every other
  // byte (the strings' odd length puts a 'b' where the name ends): enough work on such starts
  // makes a fast search change its method part way through the text.
  std::string pairs;
  for (int i = 0; i < 60; ++i) pairs += "ab";
  const std::vector<std::string> nearlyPairs(30, pairs.substr(0, 117));
  std::vector<std::string> thenPairs = nearlyPairs;
  thenPairs.push_back("/Game/" + pairs);
  std::string separators;
  for (int i = 0; i < 60; ++i) separators += "A/";
  std::vector<std::string> nearlySeparators(30, std::string(117, 'a'));
  for (std::string& s : nearlySeparators) {
    for (size_t i = 1; i < s.size(); i += 2) s[i] = i % 4 == 1 ? '\\' : '/';
  }
  nearlySeparators.push_back(separators);
  return {
      {"hero", JoinSearchInput(0, "Hero", hero.bytes)},
      {"other-case", JoinSearchInput(0, "hERO", hero.bytes)},
      {"whole-path", JoinSearchInput(0, "/game/chars/hero", hero.bytes)},
      {"backslashes", JoinSearchInput(0, "\\Game\\Chars\\Hero", hero.bytes)},
      {"one-separator", JoinSearchInput(0, "\\", hero.bytes)},
      {"e-acute-western", JoinSearchInput(kWesternLocale, "\xC9LISE", accented.bytes)},
      {"e-acute-c-locale", JoinSearchInput(0, "\xC9LISE", accented.bytes)},
      {"match-on-last-bytes",
       JoinSearchInput(0, "Hero", Slice(last.bytes, 0, TextOf(last, 1) + 4))},
      {"match-before-last-byte",
       JoinSearchInput(0, "Hero", Slice(last.bytes, 0, TextOf(last, 1) + 5))},
      {"string-at-0",
       JoinSearchInput(0, "Hero", Slice(hero.bytes, TextOf(hero, 0), hero.bytes.size()))},
      {"string-at-1",
       JoinSearchInput(0, "Hero", Slice(hero.bytes, TextOf(hero, 0) - 1, hero.bytes.size()))},
      {"string-at-2",
       JoinSearchInput(0, "Hero", Slice(hero.bytes, TextOf(hero, 0) - 2, hero.bytes.size()))},
      {"near-misses", JoinSearchInput(0, "Hero", misses.bytes)},
      {"long-name", JoinSearchInput(kWesternLocale, longPath, longName.bytes)},
      {"empty-name", JoinSearchInput(0, "", hero.bytes)},
      {"name-longer-than-text", JoinSearchInput(0, longPath, Slice(hero.bytes, 0, 64))},
      {"name-with-zero", JoinSearchInput(0, std::string("Hero\0", 5), hero.bytes)},
      {"body-digits", JoinSearchInput(0, "123", hero.bytes)},
      {"late-failures", JoinSearchInput(0, pairs, BuildPackage(nearlyPairs).bytes)},
      {"late-failures-then-match", JoinSearchInput(0, pairs, BuildPackage(thenPairs).bytes)},
      {"late-failures-separators",
       JoinSearchInput(0, separators, BuildPackage(nearlySeparators).bytes)},
  };
}

}  // namespace vantrel_fuzz
