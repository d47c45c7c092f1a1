// Seeds of the find_two target: packages from the builder with none, one, two and three strings
// holding the name, and slices that make a position wrap around below 0.
#include <string>
#include <vector>

#include "../common/search_input.h"
#include "../common/seeds.h"
#include "find_two_flags.h"
#include "package_builder.h"

namespace vantrel_fuzz {

namespace {

using vantrel_test::BuildPackage;
using vantrel_test::Bytes;
using vantrel_test::Package;

}  // namespace

std::vector<Seed> FindTwoSeeds() {
  const Package hero = BuildPackage({"/Game/Chars/Hero", "Hero", "/Script/Engine"});
  const Package twice = BuildPackage({"Hero", "Hero"});
  const size_t afterTwice = twice.entries[1] + 4 + 4;  // the end of the second "Hero"
  // Strings that match the name for a long way and then fail, one start on every other byte,
  // before the two that hold it: a fast search changes its method on the way to them.
  std::string pairs;
  for (int i = 0; i < 60; ++i) pairs += "ab";
  std::vector<std::string> lateFailures(30, pairs.substr(0, 117));
  lateFailures.push_back("/Game/" + pairs);
  lateFailures.push_back(pairs);
  return {
      {"two-strings", JoinSearchInput(0, "Hero", hero.bytes)},
      {"two-strings-zero-presets", JoinSearchInput(kZeroPresets, "Hero", hero.bytes)},
      {"three-strings",
       JoinSearchInput(
           0, "Hero",
           BuildPackage({"/Game/Chars/Hero", "Hero", "/Game/Chars/HeroMaterial"}).bytes)},
      {"one-string",
       JoinSearchInput(0, "Hero", BuildPackage({"/Game/Chars/Hero", "/Script/Engine"}).bytes)},
      {"no-string", JoinSearchInput(kZeroPresets, "Hero", BuildPackage({"/Script/Engine"}).bytes)},
      {"longer-string-first",
       JoinSearchInput(0, "Hero",
                       BuildPackage({"/Game/Chars/HeroMesh", "/Game/Chars/Hero", "Hero"}).bytes)},
      {"adjacent-strings", JoinSearchInput(0, "hero", twice.bytes)},
      {"second-on-last-bytes", JoinSearchInput(0, "Hero", Slice(twice.bytes, 0, afterTwice))},
      {"e-acute-western",
       JoinSearchInput(kWesternLocale, "\xC9lise",
                       BuildPackage({"/Game/Chars/\xE9lise", "\xC9LISE"}).bytes)},
      {"position-wraps",
       JoinSearchInput(0, "Hero", Slice(hero.bytes, hero.entries[0] + 2, hero.bytes.size()))},
      {"late-failures", JoinSearchInput(0, pairs, BuildPackage(lateFailures).bytes)},
      {"empty-name", JoinSearchInput(0, "", hero.bytes)},
      {"name-with-zero", JoinSearchInput(0, std::string("He\0ro", 5), hero.bytes)},
      {"backslash-paths",
       JoinSearchInput(0, "/Chars/Hero",
                       BuildPackage({"\\Game\\Chars\\Hero", "/Game/Chars/Hero"}).bytes)},
  };
}

}  // namespace vantrel_fuzz
