// The library's name search against the plain reference scan (the test kit's reference_search),
// on random texts over small alphabets, on texts made to trip up a fast scan, in the "C" locale
// and in a single-byte Western one; and the search's fast parts against plain loops.
#include <gtest/gtest.h>

#include <ctype.h>
#include <stdint.h>

#include <string>
#include <thread>
#include <vector>

#include "text/byte_scan.h"
#include "text/first_match.h"
#include "text/fold.h"
#include "package/name_search.h"
#include "text/search.h"
#include "text/two_way.h"
#include "capture.h"
#include "western_locale.h"
#include "reference_search.h"

namespace {

using namespace std::string_literals;

// The same numbers on every platform, from a fixed seed.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint32_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
  }
  size_t Below(size_t n) { return Next() % n; }

 private:
  uint64_t state_;
};

unsigned int Size(const std::string& s) { return static_cast<unsigned int>(s.size()); }

std::string Repeat(const std::string& part, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += part;
  return out;
}

// The bytes, printable, for failure messages; long texts only by their length.
std::string Show(const std::string& bytes) {
  if (bytes.size() > 160) return "<" + std::to_string(bytes.size()) + " bytes>";
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out + "\"";
}

// The library reads from copies of exactly their size, so that a sanitizer sees any read
// past the end.
std::vector<char> Exact(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

void ExpectSameFindPath(const std::string& name, int nameLen, const std::string& text,
                        const std::string& what) {
  const std::vector<char> exactName = Exact(name);
  const std::vector<char> exactText = Exact(text);
  EXPECT_EQ(vantrel::FindPath(exactName.data(), nameLen, exactText.data(), Size(text)),
            vantrel_reference::FindPath(name.data(), nameLen, text.data(), Size(text)))
      << what << ": name " << Show(name) << " (" << nameLen << "), text " << Show(text);
}

// A name and a text to search.
struct Draw {
  std::string name;
  std::string text;
};

// Out-values start as presets, which a position that is not found keeps.
struct Outcome {
  unsigned int pos1 = 0xAAAAAAAAu;
  unsigned int pos2 = 0xBBBBBBBBu;
  std::string printed;
};

// FindTwoStringPositions of both, on inputs collected first and then run under one capture of
// stdout (a capture costs a file, which is slow under Wine), each call's lines behind a
// marker line of its own.
class FindTwoBatch {
 public:
  void Add(const std::string& what, const Draw& d) { cases_.push_back({what, d}); }

  void ExpectSame() const {
    std::vector<Outcome> library(cases_.size());
    std::string printed;
    for (size_t k = 0; k < cases_.size(); ++k) {
      const Draw& d = cases_[k].second;
      const std::vector<char> name = Exact(d.name + "\0"s);
      const std::vector<char> text = Exact(d.text);
      printed += "\x01" + std::to_string(k) + "\n";
      vantrel::FindNameEntries(name.data(), text.data(), Size(d.text), &library[k].pos1,
                               &library[k].pos2, vantrel::Collect(&printed));
    }
    size_t at = 0;
    for (size_t k = 0; k < cases_.size(); ++k) {
      const std::string marker = "\x01" + std::to_string(k) + "\n";
      ASSERT_EQ(printed.compare(at, marker.size(), marker), 0) << "marker of call " << k;
      at += marker.size();
      const size_t next = printed.find('\x01', at);
      library[k].printed = printed.substr(at, next == std::string::npos ? next : next - at);
      at = next == std::string::npos ? printed.size() : next;
    }
    for (size_t k = 0; k < cases_.size(); ++k) {
      const Draw& d = cases_[k].second;
      Outcome reference;
      vantrel_reference::FindTwoStringPositions(d.name.c_str(), d.text.data(), Size(d.text),
                                                &reference.pos1, &reference.pos2,
                                                &reference.printed);
      const std::string where =
          cases_[k].first + ": name " + Show(d.name) + ", text " + Show(d.text);
      EXPECT_EQ(library[k].pos1, reference.pos1) << where;
      EXPECT_EQ(library[k].pos2, reference.pos2) << where;
      EXPECT_EQ(library[k].printed, reference.printed) << where;
    }
  }

 private:
  std::vector<std::pair<std::string, Draw>> cases_;
};

// Switches to the Western locale for one test and back to "C" however the test ends.
class WesternLocale {
 public:
  WesternLocale() : available_(vantrel_test::UseWesternLocale()) {}
  ~WesternLocale() { vantrel_test::UseDefaultLocale(); }
  bool available() const { return available_; }

 private:
  bool available_;
};

void ExpectFoldMatchesTolower(const char* locale) {
  vantrel::Fold fold;
  vantrel::BuildFold(&fold);
  ASSERT_TRUE(fold.exact) << locale;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      if ((fold.cls[a] == fold.cls[b]) !=
          vantrel_reference::Equal(static_cast<unsigned char>(a), static_cast<unsigned char>(b))) {
        ADD_FAILURE() << locale << ": bytes " << a << " and " << b;
        return;
      }
    }
  }
}

TEST(Fold, ClassesAreTheSearchsEqualityOfBytes) {
  ExpectFoldMatchesTolower("C");
  WesternLocale western;
  if (!western.available()) GTEST_SKIP() << "no single-byte Western locale here";
  ExpectFoldMatchesTolower("Western");
}

TEST(Fold, LowerCasesThatClassesCannotHoldAreNotExact) {
  struct Case {
    const char* what;
    int byte;
    int lower;
    bool exact;
  };
  const Case cases[] = {
      {"tolower as in the C locale", 'A', 'a', true},
      {"a byte folding to a letter", 0xC9, 'e', true},
      {"backslash folding to slash", '\\', '/', true},
      {"a letter folding to slash", 'q', '/', false},
      {"a letter folding to backslash", 0xDC, '\\', false},
      {"a lower case above 255", 0xC9, 0x1E9, false},
      {"a negative lower case", 0xFF, -1, false},
  };
  for (const Case& c : cases) {
    int lower[256];
    for (int b = 0; b < 256; ++b) lower[b] = b >= 'A' && b <= 'Z' ? b + 32 : b;
    lower[c.byte] = c.lower;
    vantrel::Fold fold;
    vantrel::BuildFoldFrom(lower, &fold);
    EXPECT_EQ(fold.exact, c.exact) << c.what;
    if (fold.exact) {
      EXPECT_EQ(fold.cls[0x2F], fold.cls[0x5C]) << c.what << ": the separators";
      EXPECT_EQ(fold.cls[c.byte], fold.cls[c.lower]) << c.what;
    }
  }
}

// A text over the alphabet, and a name that is now a piece of it with cases and separators
// changed, now made of the alphabet's bytes.

char OtherForm(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  if (c == '/') return '\\';
  if (c == '\\') return '/';
  return c;
}

Draw DrawCase(Random& random, const std::string& alphabet) {
  static const size_t kLengths[] = {8, 40, 200, 1500, 5000};
  Draw d;
  const size_t length = random.Below(kLengths[random.Below(5)] + 1);
  for (size_t i = 0; i < length; ++i) d.text += alphabet[random.Below(alphabet.size())];
  const size_t nameLength = 1 + random.Below(random.Below(4) == 0 ? 40 : 10);
  if (random.Below(2) == 0 && d.text.size() > nameLength) {
    d.name = d.text.substr(random.Below(d.text.size() - nameLength), nameLength);
    for (char& c : d.name) {
      if (random.Below(3) == 0) c = OtherForm(c);
    }
  } else {
    for (size_t i = 0; i < nameLength; ++i) d.name += alphabet[random.Below(alphabet.size())];
  }
  return d;
}

struct Alphabet {
  const char* what;
  std::string bytes;
};

const Alphabet kAlphabets[] = {
    {"two letters in both cases, zeros", "aAbB\0"s},
    {"separators, one letter, zeros", "/\\aA\0"s},
    {"one letter, sparse zeros", "hhhhhhhhhhhH\0"s},
    {"two letters, no zeros", "ab"s},
    {"letters, digits, separators, a dot, zeros", "aAbBcC01/\\.\0\0"s},
    {"bytes above 127", "\xC9\xE9\xFF\x80\x01\0"s},
};

// Names are passed whole, but FindPath also with lengths of 0, negative and short of the name.
TEST(SearchDifferential, RandomTexts) {
  Random random(20240611);
  FindTwoBatch findTwo;
  for (const Alphabet& alphabet : kAlphabets) {
    for (int k = 0; k < 400; ++k) {
      const Draw d = DrawCase(random, alphabet.bytes);
      const std::string what = std::string(alphabet.what) + " #" + std::to_string(k);
      ExpectSameFindPath(d.name, static_cast<int>(d.name.size()), d.text, what);
      const int otherLengths[] = {0, -static_cast<int>(random.Below(3)) - 1,
                                  static_cast<int>(random.Below(d.name.size()))};
      ExpectSameFindPath(d.name, otherLengths[random.Below(3)], d.text, what);
      if (k % 4 == 0) findTwo.Add(what, d);
    }
  }
  findTwo.ExpectSame();
}

// Name and text built to make a scan that skips or verifies wrongly fail; each is also tried
// behind and in front of filler, which moves it across the scan's 16- and 32-byte steps.
std::vector<std::pair<std::string, Draw>> HardCases() {
  std::vector<std::pair<std::string, Draw>> cases;
  const auto add = [&](const std::string& what, const std::string& name, const std::string& text) {
    cases.push_back({what, {name, text}});
  };
  const std::string run(700, 'a');
  const std::string late = Repeat("ab", 8) + "aaab";
  add("run of the first byte, name ending otherwise", "aaaaaaaaaaaaab", run);
  add("run of the first byte, then the name's end", "aaaaaaaaaaaaab", run + "b\0x"s);
  add("run of the first byte in the other case", "Aaaaaaaaaaaaab", run + "B\0x"s);
  add("run, the name's end on the last byte", "aaaaab", "\0\0"s + run + "b");
  add("run, the name's end before the last byte", "aaaaab", "\0\0"s + run + "bx");
  add("run with zeros, the name inside", "aaaaab", "a\0aa\0aaa\0"s + run + "b\0aaaab\0x"s);
  add("name of one byte repeated, in a run", "aaaaaaa", "x\0"s + run);
  add("partial matches failing late", late, Repeat("ab", 600) + "\0"s + late + "\0x"s);
  add("partial matches failing late, no match", late, Repeat("ab", 600));
  add("partial matches failing late, the name on the last bytes", late,
      "\0\0"s + Repeat("ab", 600) + late);
  add("partial matches, match in the other case", late, Repeat("aB", 600) + "AAAB\0x"s);
  add("periodic name", "abcabcabd", Repeat("abc", 400) + "abd\0\0x"s);
  add("periodic name, twice", "abab", "\0\0ababab\0abab\0x"s);
  add("overlapping matches", "aaa", "\0\0aaaaa\0aaaa\0aaa\0x"s);
  add("dense candidates failing at once", "axxxxxxxxb", Repeat("ab", 900) + "\0axxxxxxxxb\0x"s);
  for (int p = 0; p <= 4; ++p) {
    add("match at position " + std::to_string(p), "hero",
        std::string(static_cast<size_t>(p), '\0') + "HERO\0hero\0\0Hero\0"s);
    add("match at position " + std::to_string(p) + " behind letters", "hero",
        std::string(static_cast<size_t>(p), 'x') + "HERO\0\0hero\0hero\0x"s);
  }
  for (int tail = 0; tail <= 2; ++tail) {
    add("match " + std::to_string(tail) + " bytes before the end", "hero",
        "ab\0Hero\0\0c\0hERo"s + std::string(static_cast<size_t>(tail), '\0'));
  }
  add("empty name", "", "\0\0hero\0\0hero\0x"s);
  add("name longer than the text", "heroes", "\0her"s);
  add("name as long as the text", "hero", "hero"s);
  add("name one byte shorter than the text", "hero", "\0hero"s);
  add("name of separators", "//", "\0\0\\/\0/\\\0\\\\\0x"s);
  add("path with separators", "/game/hero", "\0\0\\Game\\HERO\0/game\\hero\0/GAME/hero\0x"s);
  add("separator against a dot", "a/b", "\0\0a.b\0a\\b\0a/b\0x"s);
  add("name of 300 bytes", Repeat("Hero/", 60),
      "\0\0"s + Repeat("HERO\\", 60) + "\0"s + Repeat("hero/", 60) + "\0\0"s + Repeat("hErO/", 60));
  add("no zero in front of the match", "hero", std::string(5000, 'x') + "hero" + "x");
  add("zero only at position 0", "hero", "\0"s + std::string(3000, 'x') + "hero" + "x");
  add("zero only at position 1", "hero", "x\0"s + std::string(3000, 'x') + "hero" + "x");
  add("zero far in front of the match", "hero",
      "\0\0"s + std::string(4000, 'x') + "Hero\0"s + std::string(4000, 'y') + "hero\0x"s);
  return cases;
}

TEST(SearchDifferential, HardCases) {
  const std::string fillers[] = {"", "x", std::string(15, 'x'), std::string(16, 'x'),
                                 std::string(33, 'y')};
  FindTwoBatch findTwo;
  for (const auto& [what, d] : HardCases()) {
    for (const std::string& front : fillers) {
      for (const std::string& back : fillers) {
        const std::string text = front + d.text + back;
        const std::string where =
            what + " (" + std::to_string(front.size()) + "+" + std::to_string(back.size()) + ")";
        ExpectSameFindPath(d.name, static_cast<int>(d.name.size()), text, where);
        findTwo.Add(where, {d.name, text});
      }
    }
  }
  findTwo.ExpectSame();
}

// Non-ASCII letters fold in the Western locale: E-acute with e-acute, A-grave with a-grave;
// the multiplication sign (0xD7) and sharp s (0xDF) stay alone.
TEST(SearchDifferential, WesternLocale) {
  WesternLocale western;
  if (!western.available()) GTEST_SKIP() << "no single-byte Western locale here";
  const Alphabet alphabets[] = {
      {"E-acute in both cases, e, zeros",
       "\xC9\xE9\xC9\xE9"
       "eE\0"s},
      {"accented letters, signs, separators", "\xC0\xE0\xD7\xF7\xDF/\\\0"s},
  };
  Random random(77);
  FindTwoBatch findTwo;
  for (const Alphabet& alphabet : alphabets) {
    for (int k = 0; k < 300; ++k) {
      const Draw d = DrawCase(random, alphabet.bytes);
      const std::string what = std::string(alphabet.what) + " #" + std::to_string(k);
      ExpectSameFindPath(d.name, static_cast<int>(d.name.size()), d.text, what);
      findTwo.Add(what, d);
    }
  }
  const std::pair<std::string, std::string> cases[] = {
      {"\xE9t\xE9", "\0\0/Game/\xC9T\xC9\0\0\xE9t\xE9\0x"s},
      {"\xC9t\xC9", Repeat("\xC9", 500) + "\0\xE9t\xE9\0x"s},
      {"\xD7", "\0\0\xF7\0\xD7\0\0\xD7\0x"s},
      {"\xC0/\xE0", "\0\0\xE0\\\xC0\0\xC0/\xC0\0x"s},
  };
  for (const auto& [name, text] : cases) {
    ExpectSameFindPath(name, static_cast<int>(name.size()), text, "Western");
    findTwo.Add("Western", {name, text});
  }
  findTwo.ExpectSame();
}

// Calls from many threads at once each see only their own arguments.
TEST(SearchDifferential, ConcurrentCalls) {
  Random random(5);
  std::vector<Draw> draws;
  std::vector<unsigned int> expected;
  for (int k = 0; k < 400; ++k) {
    draws.push_back(DrawCase(random, kAlphabets[k % 5].bytes));
    const Draw& d = draws.back();
    expected.push_back(vantrel_reference::FindPath(d.name.data(), static_cast<int>(d.name.size()),
                                                   d.text.data(), Size(d.text)));
  }
  std::vector<int> wrong(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round) {
        for (size_t k = static_cast<size_t>(t); k < draws.size(); k += 3) {
          const Draw& d = draws[k];
          if (vantrel::FindPath(d.name.data(), static_cast<int>(d.name.size()), d.text.data(),
                                Size(d.text)) != expected[k]) {
            ++wrong[static_cast<size_t>(t)];
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[static_cast<size_t>(t)], 0) << "thread " << t;
}

// The leftmost match, byte by byte, with the search's own equality.
size_t PlainFind(const std::string& name, const std::string& text) {
  return vantrel_reference::FirstMatch(name.data(), name.size(), text.data(), text.size());
}

const unsigned char* Bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// The two-way search, which the name search only reaches on texts like the hard cases above,
// on its own: periodic and aperiodic names over two and three letters.
TEST(TwoWayFind, FindsTheLeftmostMatch) {
  vantrel::Fold fold;
  vantrel::BuildFold(&fold);
  const std::string alphabets[] = {"ab", "aB", "abc", "a/\\"};
  Random random(99);
  for (const std::string& alphabet : alphabets) {
    for (int k = 0; k < 600; ++k) {
      std::string name;
      const size_t nameLength = 1 + random.Below(12);
      const size_t period = 1 + random.Below(nameLength);
      for (size_t i = 0; i < nameLength; ++i) {
        name += i < period ? alphabet[random.Below(alphabet.size())] : name[i - period];
      }
      std::string text;
      const size_t length = random.Below(300);
      while (text.size() < length) {
        text +=
            random.Below(4) == 0 ? name : std::string(1, alphabet[random.Below(alphabet.size())]);
      }
      for (char& c : text) {
        if (random.Below(5) == 0) c = OtherForm(c);
      }
      EXPECT_EQ(vantrel::TwoWayFind(fold.cls, Bytes(name), name.size(), Bytes(text), text.size()),
                PlainFind(name, text))
          << "name " << Show(name) << ", text " << Show(text);
    }
  }
}

// The name search hands the rest of a text to the two-way search once verifying candidates
// has cost more than an allowance; small allowances move that point over every candidate.
// A fold without classes (which no locale here has) makes it compare with tolower instead.
TEST(FirstMatch, SameMatchWhereverTheTwoWaySearchTakesOver) {
  vantrel::Fold fold;
  vantrel::BuildFold(&fold);
  vantrel::Fold withoutClasses = fold;
  withoutClasses.exact = false;
  Random random(11);
  for (int k = 0; k < 200; ++k) {
    const Draw d = DrawCase(random, k % 2 == 0 ? "aAbB/\\"s : "ab"s);
    if (d.text.size() < d.name.size()) continue;
    const size_t end = d.text.size() - d.name.size() + 1;
    const size_t plain = PlainFind(d.name, d.text);
    const size_t expected = plain == d.text.size() ? end : plain;
    const std::vector<char> text = Exact(d.text);
    const auto first = [&](const vantrel::Fold& f, size_t allowance) {
      return vantrel::FirstMatch(f, Bytes(d.name), d.name.size(),
                                 reinterpret_cast<const unsigned char*>(text.data()), end,
                                 allowance);
    };
    const std::string where = "name " + Show(d.name) + ", text " + Show(d.text);
    for (size_t allowance = 0; allowance <= 40; ++allowance) {
      ASSERT_EQ(first(fold, allowance), expected) << "allowance " << allowance << ", " << where;
    }
    ASSERT_EQ(first(withoutClasses, 0), expected) << "compared with tolower, " << where;
  }
}

// The candidate scan for classes of every size the vector loop lists (1 to 4 bytes) and
// beyond, and the zero-byte scans, from every start, against plain loops. Texts up to 200
// bytes take the scan through its 32-byte rounds and its tail.
TEST(ByteScan, AgreesWithPlainLoops) {
  Random random(3);
  for (int k = 0; k < 120; ++k) {
    unsigned char cls[256];
    const size_t classes = 1 + random.Below(k % 3 == 0 ? 3 : 120);
    for (int b = 0; b < 256; ++b) cls[b] = static_cast<unsigned char>(random.Below(classes));
    std::string text;
    const size_t length = random.Below(200);
    const std::string bytes = "\0\0abcdef"s + static_cast<char>(random.Next());
    for (size_t i = 0; i < length; ++i) {
      text += random.Below(2) == 0 ? bytes[random.Below(bytes.size())]
                                   : static_cast<char>(random.Next());
    }
    const std::vector<char> exact = Exact(text);
    const unsigned char* t = reinterpret_cast<const unsigned char*>(exact.data());
    const size_t distance = random.Below(20);
    if (text.size() <= distance) continue;
    const size_t end = text.size() - distance;
    vantrel::CandidateFilter filter;
    vantrel::MakeCandidateFilter(cls, cls[t[0]], cls[t[distance]], distance, &filter);
    for (size_t from = 0; from <= end; ++from) {
      // Blocks of 32 positions from from on; the first that holds candidates.
      size_t expectedBase = from;
      unsigned int expectedMask = 0;
      for (; expectedBase < end && expectedMask == 0; expectedBase += 32) {
        for (size_t i = expectedBase; i < end && i < expectedBase + 32; ++i) {
          if (cls[t[i]] == filter.firstClass && cls[t[i + distance]] == filter.secondClass) {
            expectedMask |= 1u << (i - expectedBase);
          }
        }
      }
      size_t base = from;
      const unsigned int mask = vantrel::NextCandidates(filter, t, &base, end);
      ASSERT_EQ(mask, expectedMask) << "case " << k << ", from " << from;
      if (mask != 0) {
        ASSERT_EQ(base, expectedBase - 32) << "case " << k << ", from " << from;
      }
      size_t first = from;
      while (first < end && t[first] != 0) ++first;
      ASSERT_EQ(vantrel::FirstZero(t, from, end), first) << "case " << k << ", from " << from;
      size_t last = 0;
      const bool any = vantrel::LastZero(t, from, end, &last);
      size_t expectedLast = end;
      while (expectedLast > from && t[expectedLast - 1] != 0) --expectedLast;
      ASSERT_EQ(any, expectedLast > from) << "case " << k << ", from " << from;
      if (any) {
        ASSERT_EQ(last, expectedLast - 1) << "case " << k << ", from " << from;
      }
    }
  }
}

}  // namespace
