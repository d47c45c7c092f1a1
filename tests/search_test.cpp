// The name-entry search, through the library's exports.
#include <gtest/gtest.h>

#include <string>

#include "base/messages.h"
#include "capture.h"
#include "library.h"
#include "western_locale.h"

using vantrel_test::CaptureStdout;
using vantrel_test::Library;

namespace {

// Both lengths are passed explicitly, so zero bytes inside the name or the text reach the search.
// The case with the name "he\0o" depends on that. The result is a position in text, and 0 stands
// for nothing found.
unsigned int Find(const std::string& name, const std::string& text) {
  return Library().FindPath(name.data(), static_cast<int>(name.size()), text.data(),
                            static_cast<unsigned int>(text.size()));
}

TEST(FindPath, ReturnsTheStartOfTheStringHoldingTheFirstMatch) {
  using namespace std::string_literals;
  // name and text are std::string, not char pointers, because many of them hold zero bytes that a
  // C string would end at.
  struct Case {
    const char* what;
    std::string name;
    std::string text;
    unsigned int expected;
  };
  // Positions count from 0. In "\0\0ab\0cd\0/Hero\0" the zero nearest before the match is at 7, so
  // the string starts at 8. In "xxHero\0\0\0Hero\0" the first match has no zero in front, and the
  // result is 0 although the second Hero, at 9, has three.
  const Case cases[] = {
      {"string after two zero bytes", "hero", "\0\0/Game/HERO\0"s, 2},
      {"string starting at position 1", "hero", "\0/Game/HERO\0"s, 0},
      {"match filling the last bytes", "hero", "\0\0/Game/HERO"s, 0},
      {"match one byte before the end", "hero", "\0\0/Game/HEROx"s, 2},
      {"name inside a longer string", "hero", "\0\0/Game/HeroBase\0"s, 2},
      {"separators of either kind match", "a/b", "\0\0A\\B\0"s, 2},
      {"a dot is no separator", "a.b", "\0\0a/b\0"s, 0},
      {"first match without a zero in front decides", "hero", "xxHero\0\0\0Hero\0"s, 0},
      {"match at position 0", "hero", "hero\0\0\0\0"s, 0},
      {"match at position 1", "hero", "\0hero\0\0\0"s, 0},
      {"match at position 2", "hero", "\0\0hero\0"s, 2},
      {"nearest zero byte counts", "hero", "\0\0ab\0cd\0/Hero\0"s, 8},
      {"name as long as the text", "hero", "hero"s, 0},
      {"name longer than the text", "heroes", "hero"s, 0},
      {"empty name", "", "\0\0hero\0"s, 0},
      {"no occurrence", "hero", "\0\0villain\0"s, 0},
      {"zero byte in the name", "he\0o"s, "\0\0he\0o\0"s, 2},
      {"non-ASCII bytes compare unchanged", "\xC9t\xE9", "\0\0\xC9T\xE9\0"s, 2},
      {"non-ASCII letters do not fold by default", "\xE9t\xE9", "\0\0\xC9t\xE9\0"s, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.name, c.text), c.expected) << c.what;
}

TEST(FindPath, NegativeNameLengthFindsNothing) {
  // The explicit 7 is needed: built from the pointer alone, the string would end at its first zero
  // byte. The text does hold hero at 2, so the 0 comes from the length of -1.
  const std::string text("\0\0hero\0", 7);
  EXPECT_EQ(Library().FindPath("hero", -1, text.data(), 7), 0u);
}

// What one call left behind: both output positions and the text it printed.
struct Search {
  unsigned int pos1;
  unsigned int pos2;
  std::string printed;
};

// The positions start as marker values, so a position that was not stored can be told from one
// stored as 0. Loading the library inside the capture would add its attach line to printed and
// break the comparisons.
Search FindTwo(const std::string& name, const std::string& text) {
  const vantrel_test::Api& api = Library();  // loaded (and its attach line printed) first
  Search s{0xAAAAAAAAu, 0xBBBBBBBBu, ""};
  s.printed = CaptureStdout([&] {
    api.FindTwoStringPositions(name.c_str(), text.data(), static_cast<unsigned int>(text.size()),
                               &s.pos1, &s.pos2);
  });
  return s;
}

TEST(FindTwoStringPositions, StoresNameEntryPositionsAndReportsCounts) {
  using namespace std::string_literals;
  // The same markers as in FindTwo; a case that expects them says that the position was left
  // alone.
  const unsigned int keep1 = 0xAAAAAAAAu, keep2 = 0xBBBBBBBBu;
  struct Case {
    const char* what;
    std::string text;
    unsigned int pos1;
    unsigned int pos2;
    const char* printed;
  };
  // Entries are (length, text, 4 bytes); the zero in front of each text is its length's top byte.
  const std::string hero = "\x0b\0\0\0/Game/Hero\0\x01\x02\x03\x04"s;
  const std::string bare = "\x05\0\0\0Hero\0\x01\x02\x03\x04"s;
  const std::string other = "\x06\0\0\0Other\0\x01\x02\x03\x04"s;
  const std::string head = "HEAD"s;
  // Adds up the sizes of the parts before an entry, which gives the position of its length field.
  // That is 4 less than the start of its text, and it is the position the call stores.
  const auto at = [](std::initializer_list<std::string> parts) {
    unsigned int size = 0;
    for (const std::string& p : parts) size += static_cast<unsigned int>(p.size());
    return size;
  };
  // In "two" the first text starts at 8 and is stored as 4; the second entry follows 4 + 19 + 14
  // bytes and is stored as 37. A string that starts before 4 wraps around in unsigned arithmetic:
  // 2 - 4 gives 0xFFFFFFFE. With three matches the first two positions are still stored.
  const Case cases[] = {
      {"none", head + other, keep1, keep2, VANTREL_MSG_NOT_TWO},
      {"one", head + other + hero, at({head, other}), keep2, VANTREL_MSG_NOT_TWO},
      {"two", head + hero + other + bare, 4, at({head, hero, other}), ""},
      {"three", head + hero + bare + hero, 4, at({head, hero}), VANTREL_MSG_MORE_THAN_TWO},
      {"twice in one string counts once", head + "\x0b\0\0\0Hero/Hero\0"s + bare, 4, 18, ""},
      {"second right behind the first's terminator", "ab\0\0Hero\0Hero\0\0"s, 0xFFFFFFFEu + 2,
       keep2, VANTREL_MSG_NOT_TWO},
      {"one more zero byte between them", "ab\0\0Hero\0\0Hero\0\0"s, 0, 6, ""},
      {"string at 2 wraps", "a\0Hero\0\0Hero\0x"s, 0xFFFFFFFEu, 4, ""},
      {"string at 3 wraps", "ab\0Hero\0\0Hero\0x"s, 0xFFFFFFFFu, 5, ""},
      {"string at 4 is stored as 0", "abc\0Hero\0\0Hero\0x"s, 0, 6, ""},
  };
  for (const Case& c : cases) {
    const Search s = FindTwo("hero", c.text);
    EXPECT_EQ(s.pos1, c.pos1) << c.what;
    EXPECT_EQ(s.pos2, c.pos2) << c.what;
    EXPECT_EQ(s.printed, c.printed) << c.what;
  }
}

TEST(FindTwoStringPositions, EmptyNameFindsNothing) {
  const Search s = FindTwo("", std::string("\0\0Hero\0\0Hero\0x", 14));
  EXPECT_EQ(s.pos1, 0xAAAAAAAAu);
  EXPECT_EQ(s.pos2, 0xBBBBBBBBu);
  EXPECT_EQ(s.printed, VANTREL_MSG_NOT_TWO);
}

TEST(FindPath, CaseFoldingFollowsTheHostsLocale) {
  const std::string text("\0\0/Game/\xC9t\xE9\0", 12);  // "Été" in a single-byte code page
  EXPECT_EQ(Find("\xE9t\xE9", text), 0u) << "the default locale folds only A-Z";
  if (!vantrel_test::UseWesternLocale()) GTEST_SKIP() << "no single-byte Western locale here";
  const unsigned int folded = Find("\xE9t\xE9", text);
  const unsigned int upper = Find("\xC9T\xC9", text);
  // The locale is put back before the results are compared, so the tests that follow run under the
  // default one again.
  vantrel_test::UseDefaultLocale();
  EXPECT_EQ(folded, 2u);
  EXPECT_EQ(upper, 2u);
}

}  // namespace
