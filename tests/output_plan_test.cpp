// The one application of an output plan (package/output_plan.h), to a writer in slices and into
// a buffer, against the plan's plain meaning: the second package's bytes copied, its words
// changed there in order, then cut and joined around the replacements.
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "package/little_endian.h"
#include "package/output_plan.h"

namespace {

using vantrel::OutputPlan;
using vantrel::Replacement;
using vantrel::WordChange;

// Serves as the reference result, so it favours directness over speed. All offsets, of words and
// replacements alike, are positions in the original data, which is why the words are changed
// before anything is cut. It checks nothing itself: words must fit the data, and replacements must
// be ascending and disjoint, or the uint32_t subtraction below wraps.
std::string Meaning(const std::string& data, const OutputPlan& plan) {
  std::string changed = data;
  unsigned char* bytes = reinterpret_cast<unsigned char*>(&changed[0]);
  for (const WordChange& w : plan.words) {
    // An add wraps modulo 2^32, so a value of 0xFFFFFFFF lowers the word by 1.
    if (w.add) {
      vantrel::StoreU32(bytes + w.at,
                        vantrel::LoadU32(bytes + w.at) + static_cast<uint32_t>(w.value));
    } else if (w.width == 4) {
      vantrel::StoreU32(bytes + w.at, static_cast<uint32_t>(w.value));
    } else {
      vantrel::StoreU64(bytes + w.at, w.value);
    }
  }
  std::string out;
  uint32_t from = 0;
  for (const Replacement& r : plan.replacements) {
    // With start equal to end nothing is dropped, and the bytes are purely inserted.
    out += changed.substr(from, r.start - from) + r.bytes;
    from = r.end;
  }
  return out + changed.substr(from);
}

struct Slices {
  std::string bytes;
  int calls = 0;
  // Compared with the count before the call, so it is zero-based: 0 fails the very first call.
  int stopAfter = -1;  // the writer's call that fails, -1: none
};

bool Collect(void* context, const char* bytes, uint32_t count) {
  Slices* s = static_cast<Slices*>(context);
  EXPECT_GT(count, 0u);
  // The failing call is counted too, but its bytes are not appended.
  if (s->calls++ == s->stopAfter) return false;
  s->bytes.append(bytes, count);
  return true;
}

// i * 7 alone would repeat every 256 bytes; i / 251 breaks that, so a slice copied from the wrong
// place shows. Byte 0 is 0, while byte 256 is 1792 + 1, which is 1 as a byte.
std::string Package(uint32_t size) {
  std::string data(size, '\0');
  for (uint32_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 7 + i / 251);
  return data;
}

// Both forms of the output, which must agree with the plan's meaning.
void ExpectOutput(const std::string& data, const OutputPlan& plan) {
  const std::string expected = Meaning(data, plan);
  Slices slices;
  ASSERT_TRUE(vantrel::ApplyOutputPlan(data.data(), static_cast<uint32_t>(data.size()), plan,
                                       Collect, &slices));
  EXPECT_TRUE(slices.bytes == expected);
  // The old content must be gone from the result; appending to it would fail the comparison.
  std::vector<char> buffer{'x'};
  ASSERT_TRUE(
      vantrel::OutputPlanBytes(data.data(), static_cast<uint32_t>(data.size()), plan, &buffer));
  EXPECT_TRUE(std::string(buffer.begin(), buffer.end()) == expected);
}

TEST(OutputPlan, MakesWhatThePlanSays) {
  const std::string data = Package(20000);
  struct Case {
    const char* what;
    OutputPlan plan;
  };
  // Words are {at, width, add, value}, replacements {start, end, bytes}. Where a word at 198
  // crosses a replacement of 200 to 220, only its bytes 198 and 199 survive. The last case
  // measures gaps from a word's end: 1004 to 5100 is 4096 bytes, 5104 to 9201 is 4097.
  const Case cases[] = {
      {"nothing changed", {}},
      {"words in front of, between and behind replacements, near and far apart",
       {{{4, 4, false, 0x11223344},
         {40, 8, false, 0x0102030405060708ull},
         {9000, 4, true, 0xFFFFFFFFu},
         {19996, 4, false, 7}},
        {{100, 120, "abc"}, {5000, 5000, "inserted"}, {12000, 15000, ""}}}},
      {"overlapping words change in order, each on what the one before left",
       {{{16, 4, true, 5}, {18, 4, true, 0x10000}, {16, 8, false, 42}, {20, 4, true, 1}}, {}}},
      {"a word inside a replacement, one across its start and one across its end",
       {{{204, 4, false, 0}, {198, 4, false, 0xAABBCCDD}, {218, 4, true, 3}},
        {{200, 220, "replacement"}}}},
      {"replacements at both ends and side by side",
       {{{0, 4, true, 9}}, {{0, 10, "head"}, {10, 30, ""}, {30, 31, "x"}, {19990, 20000, "t"}}}},
      {"changed words 4096 bytes apart and one byte further",
       {{{1000, 4, true, 1}, {5100, 4, true, 1}, {9201, 4, true, 1}}, {{5102, 5110, "y"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectOutput(data, c.plan);
  }
}

// Plans of every shape the two ways of renaming could make, and some they never do.
TEST(OutputPlan, MakesWhatRandomPlansSay) {
  // The fixed seed gives the same plans on each run, so the traced round is enough to find a
  // failing one again.
  std::mt19937 random(20270104);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const uint32_t size = 16 + random() % 30000;
    const std::string data = Package(size);
    OutputPlan plan;
    const int words = static_cast<int>(random() % 40);
    const uint32_t cluster = random() % (size - 8);
    for (int i = 0; i < words; ++i) {
      const bool wide = random() % 4 == 0;
      const uint8_t width = wide ? 8 : 4;
      // Half of the words fall within 64 bytes of one spot, so that overlaps are frequent; the min
      // keeps them inside the package. Wide words never add, since such a plan is refused.
      const uint32_t at = random() % 2 == 0
                              ? random() % (size - width + 1)
                              : std::min<uint32_t>(cluster + random() % 64, size - width);
      plan.words.push_back(WordChange{at, width, !wide && random() % 2 == 0, random()});
    }
    uint32_t from = 0;
    while (from < size && random() % 5 != 0) {
      const uint32_t start = from + random() % (size - from + 1);
      // The first remainder keeps end within size, the second then limits the cut to 299 bytes.
      // Both may give 0, an insertion.
      const uint32_t end = start + random() % (size - start + 1) % 300;
      plan.replacements.push_back(
          Replacement{start, end, std::string(random() % 40, static_cast<char>('a' + round % 26))});
      // Continuing at end keeps the replacements ordered and disjoint, though they may touch.
      from = end;
    }
    ExpectOutput(data, plan);
  }
}

TEST(OutputPlan, StopsAtTheWritersFirstFailure) {
  const std::string data = Package(10000);
  const OutputPlan plan{{{8, 4, true, 1}, {7000, 4, false, 2}},
                        {{100, 200, "one"}, {300, 300, "two"}}};
  // Each stop must really be reached, so the plan has to yield at least four slices; with fewer,
  // the application would succeed and the test fail.
  for (int stop = 0; stop < 4; ++stop) {
    SCOPED_TRACE(stop);
    Slices slices;
    slices.stopAfter = stop;
    EXPECT_FALSE(vantrel::ApplyOutputPlan(data.data(), static_cast<uint32_t>(data.size()), plan,
                                          Collect, &slices));
    EXPECT_EQ(slices.calls, stop + 1);
  }
}

TEST(OutputPlan, RefusesAPlanThatDoesNotFitThePackage) {
  const std::string data = Package(1000);
  // In turn: words ending at 1001 of 1000 bytes, an 8-byte add, a width of 2, an end before its
  // start, an end past the package, and a start at 15 inside a cut that runs to 20.
  const OutputPlan plans[] = {
      {{{997, 4, false, 0}}, {}},
      {{{993, 8, false, 0}}, {}},
      {{{0, 8, true, 1}}, {}},
      {{{0, 2, false, 1}}, {}},
      {{}, {{10, 9, ""}}},
      {{}, {{990, 1001, ""}}},
      {{}, {{10, 20, "a"}, {15, 30, "b"}}},
  };
  for (const OutputPlan& plan : plans) {
    Slices slices;
    EXPECT_FALSE(vantrel::ApplyOutputPlan(data.data(), static_cast<uint32_t>(data.size()), plan,
                                          Collect, &slices));
    // The whole plan must be checked before the first slice goes out.
    EXPECT_EQ(slices.calls, 0);
    std::vector<char> buffer{'x'};
    EXPECT_FALSE(
        vantrel::OutputPlanBytes(data.data(), static_cast<uint32_t>(data.size()), plan, &buffer));
    // A refusal also clears what the buffer held before.
    EXPECT_TRUE(buffer.empty());
  }
}

}  // namespace
