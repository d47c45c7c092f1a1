// check's wildcards: the match of a file name, the order of the matches, and (on Windows, where
// the shell leaves them to the program) the expansion of arguments in a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files.h"
#include "tools/wildcards.h"

namespace {

using vantrel_cli::MatchingNames;
using vantrel_cli::WildcardMatch;

TEST(Wildcards, Match) {
  struct Case {
    std::string pattern, name;
    bool ignoreCase, matches;
  };
  const Case cases[] = {
      {"*.uasset", "Hero.uasset", false, true},
      {"*.uasset", "Hero.uexp", false, false},
      {"*.uasset", "Hero.uasset.bak", false, false},
      {"*.uas", "Hero.uasset", false, false},  // no 8.3 names
      {"H?ro.uasset", "Hero.uasset", false, true},
      {"H?ro.uasset", "Hro.uasset", false, false},
      {"H?ro.uasset", "Heero.uasset", false, false},
      {"*", "", false, true},
      {"", "", false, true},
      {"", "a", false, false},
      {"?", "", false, false},
      {"**", "a", false, true},
      {"a*b*c", "axxbyyc", false, true},
      {"a*b*c", "axxbyyb", false, false},
      {"*a", "aaa", false, true},
      {"*ab", "aab", false, true},
      {"a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false, false},
      {"*.UASSET", "Hero.uasset", false, false},
      {"*.UASSET", "Hero.uasset", true, true},
      {"hero*", "HERO.uasset", true, true},
      // '?' is one character, not one byte.
      {"?.uasset", "\xD0\xBC.uasset", false, true},
      {"??.uasset", "\xD0\xBC.uasset", false, false},
      // Моды* and МОДЫ.uasset, Latin-1, Latin Extended-A and Greek letters in either case.
      {"\xD0\x9C\xD0\xBE\xD0\xB4\xD1\x8B*", "\xD0\x9C\xD0\x9E\xD0\x94\xD0\xAB.uasset", true, true},
      {"\xD0\x9C\xD0\xBE\xD0\xB4\xD1\x8B*", "\xD0\x9C\xD0\x9E\xD0\x94\xD0\xAB.uasset", false,
       false},
      {"\xD1\x91*", "\xD0\x81.uasset", true, true},                  // ё, Ё
      {"\xC3\xA9*", "\xC3\x89.uasset", true, true},                  // é, É
      {"\xC3\xBF", "\xC5\xB8", true, true},                          // ÿ, Ÿ
      {"\xC5\x82\xC5\xBC*", "\xC5\x81\xC5\xBB.uasset", true, true},  // łż, ŁŻ
      {"\xCF\x83\xCF\x82", "\xCE\xA3\xCE\xA3", true, true},          // σς, ΣΣ
      {"\xC3\x9F", "SS", true, false},                               // ß is not SS
      {"\xC3\xB7", "\xC3\x97", true, false},                         // ÷ is not ×
      // Bytes that are not UTF-8 are characters of their own, in no case.
      {"?", "\xE9", false, true},
      {"\xE9", "\xC9", true, false},
      {"*\xE9", "a\xE9", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name, c.ignoreCase), c.matches)
        << c.pattern << " / " << c.name << (c.ignoreCase ? " in either case" : "");
  }
}

TEST(Wildcards, MatchesSorted) {
  const std::vector<std::string> names = {"b.uasset",        "B.uasset",       "a2.uasset",
                                          "Hero.uexp",       "a.uasset",       "A.uasset",
                                          "\xD0\xB1.uasset", "\xD0\x90.uasset"};  // б, А
  EXPECT_EQ(MatchingNames("*.uasset", names, true),
            (std::vector<std::string>{"A.uasset", "a.uasset", "a2.uasset", "B.uasset", "b.uasset",
                                      "\xD0\x90.uasset", "\xD0\xB1.uasset"}));
  EXPECT_EQ(MatchingNames("*.uasset", names, false),
            (std::vector<std::string>{"A.uasset", "B.uasset", "a.uasset", "a2.uasset", "b.uasset",
                                      "\xD0\x90.uasset", "\xD0\xB1.uasset"}));
  EXPECT_EQ(MatchingNames("*.umap", names, true), std::vector<std::string>{});
}

TEST(Wildcards, Arguments) {
  vantrel_test::TempFolder folder;
  for (const char* name : {"Hero.uasset", "hero2.uasset", "Villain.uasset", "Villain.uexp"}) {
    vantrel_test::WriteFile(folder / name, {'x'});
  }
  std::filesystem::create_directory(folder / "Sub.uasset");  // a folder: no package
  const std::string root = folder.path();
  const std::vector<std::string> arguments = {root + "\\*.uasset", root + "/H*.UASSET",
                                              root + "\\*.umap", root + "\\Hero.uasset",
                                              root + "\\*\\Hero.uasset"};
  const std::vector<std::string> expanded = vantrel_cli::ExpandWildcards(arguments);
#if defined(_WIN32)
  const std::vector<std::string> expected = {root + "\\Hero.uasset",    root + "\\hero2.uasset",
                                             root + "\\Villain.uasset", root + "/Hero.uasset",
                                             root + "/hero2.uasset",    root + "\\*.umap",
                                             root + "\\Hero.uasset",    root + "\\*\\Hero.uasset"};
  EXPECT_EQ(expanded, expected);
#else
  // The shell has expanded what it would: the arguments are paths as they stand.
  EXPECT_EQ(expanded, arguments);
#endif
}

}  // namespace
