// Damaged second packages are refused, not renamed at the fixed positions: a package whose
// summary names a layout the header reader knows (the tag, a LegacyFileVersion of -6 to -9 and
// object versions it allows) but whose header no layout reads whole, or that two fitting layouts
// read with fields in different places while a string changes length, gets the layout line,
// result 0 and no output. Files that are no package of a known layout keep the fixed positions
// exactly as before. Everything goes through the loaded library, as a host calls it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/messages.h"
#include "capture.h"
#include "damaged_package.h"
#include "expected_rename.h"
#include "files.h"
#include "library.h"
#include "package/header.h"
#include "package_builder.h"
#include "real_package.h"
#include "reference_search.h"

namespace {

using vantrel_test::Bytes;
using vantrel_test::Format;
using vantrel_test::Layout;
using vantrel_test::RealPackage;
using vantrel_test::SetWord;
using vantrel_test::TempFolder;
using vantrel_test::Word;

// What a rename must do with a pair.
enum class Way {
  kRefusedForTheSecond,  // the layout line naming the second package; nothing written
  kRefusedForTheFirst,   // the layout line naming the first package; nothing written
  kFixedPositions,       // the output the fixed positions make, and the "Wrote" line
  kSearchStops,          // the second package lacks its two strings: the search's line only
  kByIdentity,           // a recognised second package: written, and the "Wrote" line
};

struct Pair {
  std::string firstBase;
  Bytes first;
  std::string secondBase;
  Bytes second;
};

// The two strings the search finds in a package, as name-entry positions (0: not found), and
// the line it prints, if any.
struct Found {
  unsigned int pos1 = 0, pos2 = 0;
  std::string line;
};

Found Search(const Bytes& package, const std::string& base) {
  Found f;
  vantrel_reference::FindTwoStringPositions(base.c_str(), package.data(),
                                            static_cast<unsigned int>(package.size()), &f.pos1,
                                            &f.pos2, &f.line);
  return f;
}

bool Recognised(const Bytes& package) {
  vantrel::PackageHeader h;
  return vantrel::ReadPackageHeader(package.data(), static_cast<uint32_t>(package.size()), &h);
}

// Renames second (two/<secondBase>.uasset) under first (one/<firstBase>.uasset) into
// Out.uasset and checks the outcome against `way`.
void ExpectRename(const Pair& p, Way way) {
  const Found f = Search(p.first, p.firstBase), s = Search(p.second, p.secondBase);
  // Each case but the search's own stop reaches the choice of the way: both searches find
  // their two strings.
  ASSERT_TRUE(f.pos1 != 0 && f.pos2 != 0) << "the first package lacks its strings";
  ASSERT_EQ(s.pos1 != 0 && s.pos2 != 0, way != Way::kSearchStops);
  TempFolder folder;
  const std::string one = folder / "one", two = folder / "two";
  std::filesystem::create_directory(one);
  std::filesystem::create_directory(two);
  const std::string firstCut = vantrel_test::Join(one, p.firstBase);
  const std::string secondCut = vantrel_test::Join(two, p.secondBase);
  vantrel_test::WriteFile(firstCut + ".uasset", p.first);
  vantrel_test::WriteFile(secondCut + ".uasset", p.second);
  const std::string output = folder / "Out.uasset";
  const vantrel_test::LibraryRename o =
      vantrel_test::RenameThroughLibrary(firstCut + ".uasset", secondCut + ".uasset", output);
  bool written = false;
  const Bytes out = vantrel_test::ReadFile(output, &written);
  const std::string searchLines = f.line + s.line;
  switch (way) {
    case Way::kRefusedForTheSecond:
    case Way::kRefusedForTheFirst:
      EXPECT_EQ(o.result, 0);
      EXPECT_EQ(o.printed,
                searchLines + Format(VANTREL_MSG_BAD_LAYOUT,
                                     way == Way::kRefusedForTheFirst ? firstCut : secondCut));
      EXPECT_FALSE(written);
      EXPECT_EQ(vantrel_test::FolderNames(folder.path()), (std::vector<std::string>{"one", "two"}));
      break;
    case Way::kSearchStops:
      EXPECT_EQ(o.result, 0);
      EXPECT_EQ(o.printed, searchLines);
      EXPECT_FALSE(written);
      break;
    case Way::kByIdentity:
      EXPECT_EQ(o.result, 1);
      EXPECT_EQ(o.printed, searchLines + Format(VANTREL_MSG_WROTE, output));
      break;
    case Way::kFixedPositions:
      EXPECT_EQ(o.result, 1);
      EXPECT_EQ(o.printed, searchLines + Format(VANTREL_MSG_WROTE, output));
      EXPECT_TRUE(out ==
                  vantrel_test::ExpectedSplice(p.first, f.pos1, f.pos2, p.second, s.pos1, s.pos2));
      break;
  }
}

RealPackage Built(const Layout& layout, const std::string& base, uint32_t seed) {
  return vantrel_test::BuildRealPackage(
      vantrel_test::StandardPlan(layout, "Chars", base, layout.standardExports, seed));
}

Bytes Head(const Bytes& bytes, size_t size) { return Bytes(bytes.begin(), bytes.begin() + size); }

// Names that change length and names that keep it: a damaged package is refused either way.
struct Names {
  const char* what;
  const char* first;
  const char* second;
};
const Names kNames[] = {{"names of other lengths", "Hero", "Villain"},
                        {"names of equal length", "Hulk", "Hero"}};

// Every layout the builder writes, its .uasset cut at 8/16 to 15/16 of its length (inside the
// header of a split package, mostly inside the export data of a single file). A cut in front
// of the second string stops the search, as before; a cut inside the bulk data behind the
// exports leaves the header whole, and it is renamed by identity; every other cut is refused.
TEST(DamagedInput, EveryLayoutCutAtEightToFifteenSixteenthsIsRefused) {
  int refused = 0;
  for (const Layout& layout : vantrel_test::Layouts()) {
    for (const Names& n : kNames) {
      const Bytes first = Built(layout, n.first, 3).uasset;
      const RealPackage second = Built(layout, n.second, 5);
      for (size_t sixteenths = 8; sixteenths <= 15; ++sixteenths) {
        SCOPED_TRACE(layout.label + ", " + n.what + ", cut at " + std::to_string(sixteenths) +
                     "/16");
        const Bytes cut = Head(second.uasset, second.uasset.size() * sixteenths / 16);
        const Found s = Search(cut, n.second);
        Way way = Way::kRefusedForTheSecond;
        if (s.pos2 == 0) {
          way = Way::kSearchStops;
        } else if (cut.size() > second.bulkDataStartOffset) {
          ASSERT_TRUE(Recognised(cut));
          way = Way::kByIdentity;
        } else {
          ASSERT_FALSE(Recognised(cut));
          ++refused;
        }
        ExpectRename({n.first, first, n.second, cut}, way);
      }
    }
  }
  // Nearly all: the search stops in a few small packages, a few cuts lie in bulk data.
  EXPECT_GT(refused, static_cast<int>(vantrel_test::Layouts().size() * 2 * 8 * 9 / 10));
}

// Headers whole in length but with an offset or a count changed: each one the reader no longer
// recognises is refused (those it still reads are renamed by identity, not checked here).
TEST(DamagedInput, ChangedOffsetsAndCountsAreRefused) {
  for (const char* label : {"4.14-multi", "4.27", "5.6", "editor-4.27", "4.27-split"}) {
    const Layout& layout = vantrel_test::LayoutNamed(label);
    const Bytes hero = Built(layout, "Hero", 3).uasset;
    const RealPackage villain = Built(layout, "Villain", 5);
    std::vector<vantrel_test::Mutation> damaged = vantrel_test::CorruptedOffsets(villain);
    for (vantrel_test::Mutation& m : vantrel_test::CorruptedCounts(villain)) {
      damaged.push_back(std::move(m));
    }
    int refused = 0;
    for (const vantrel_test::Mutation& m : damaged) {
      if (Recognised(m.uasset)) continue;
      SCOPED_TRACE(std::string(label) + ", " + m.what);
      ExpectRename({"Hero", hero, "Villain", m.uasset}, Way::kRefusedForTheSecond);
      ++refused;
    }
    EXPECT_GT(refused, 0);
  }
}

// A package that a 4.14 and a 4.15 reading both read as consistent. Where they move different
// words, the fixed positions cannot be trusted once a string changes length; with strings of
// the same lengths they change no header word and are sound. Where the readings move the same
// words the header is recognised and renamed by identity (header_rename_test).
TEST(DamagedInput, AnAmbiguousSecondPackageIsRefusedWhenAStringChangesLength) {
  const Layout& layout = vantrel_test::LayoutNamed("4.15");
  const vantrel_test::AmbiguousPackage villain =
      vantrel_test::BuildAmbiguousPackage("Chars", "Villain", true);
  ASSERT_FALSE(Recognised(villain.package.uasset));
  const struct {
    const char* first;
    Way way;
  } cases[] = {
      {"Hero", Way::kRefusedForTheSecond},      // both strings shorter
      {"Warlord", Way::kFixedPositions},        // both of Villain's lengths
      {"Villains", Way::kRefusedForTheSecond},  // both longer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    const Bytes first = Built(layout, c.first, 3).uasset;
    if (c.way == Way::kFixedPositions) {
      const Found f = Search(first, c.first), s = Search(villain.package.uasset, "Villain");
      ASSERT_EQ(Word(first, f.pos1), Word(villain.package.uasset, s.pos1));
      ASSERT_EQ(Word(first, f.pos2), Word(villain.package.uasset, s.pos2));
    }
    ExpectRename({c.first, first, "Villain", villain.package.uasset}, c.way);
  }
}

// The fixed-position builder's package with its LegacyFileVersion word (4) and FileVersionUE4
// word (12) set: whether the summary names a layout the header reader knows decides between
// the fixed positions (it does not) and the refusal of a damaged package (it does, yet no
// layout reads the rest). The builder fills both words with 0x11111111 and writes no layout's
// tables, so no header of a known layout reads.
TEST(DamagedInput, OnlyFilesOfNoKnownLayoutKeepTheFixedPositions) {
  const Bytes hero = vantrel_test::BuildPackage({"/Game/Chars/Hero", "Hero", "None"}).bytes;
  const Bytes villain =
      vantrel_test::BuildPackage({"/Game/Chars/Villain", "Villain", "None"}).bytes;
  const uint32_t kKeep = 0x11111111;
  const struct {
    const char* what;
    uint32_t tag, lfv, ue4;
    Way way;
  } cases[] = {
      {"the builder's own (LegacyFileVersion 0x11111111)", 0x9E2A83C1, kKeep, kKeep,
       Way::kFixedPositions},
      {"no package tag", 0x9E2A83C0, static_cast<uint32_t>(-7), 0, Way::kFixedPositions},
      {"LegacyFileVersion -5", 0x9E2A83C1, static_cast<uint32_t>(-5), 0, Way::kFixedPositions},
      {"LegacyFileVersion -10", 0x9E2A83C1, static_cast<uint32_t>(-10), 0, Way::kFixedPositions},
      {"LegacyFileVersion -7, object version 503", 0x9E2A83C1, static_cast<uint32_t>(-7), 503,
       Way::kFixedPositions},
      {"LegacyFileVersion -7, object version 523", 0x9E2A83C1, static_cast<uint32_t>(-7), 523,
       Way::kFixedPositions},
      {"LegacyFileVersion -6, object version 481", 0x9E2A83C1, static_cast<uint32_t>(-6), 481,
       Way::kFixedPositions},
      {"LegacyFileVersion -7, unversioned", 0x9E2A83C1, static_cast<uint32_t>(-7), 0,
       Way::kRefusedForTheSecond},
      {"LegacyFileVersion -7, object version 504", 0x9E2A83C1, static_cast<uint32_t>(-7), 504,
       Way::kRefusedForTheSecond},
      {"LegacyFileVersion -7, object version 522", 0x9E2A83C1, static_cast<uint32_t>(-7), 522,
       Way::kRefusedForTheSecond},
      {"LegacyFileVersion -6, object version 482", 0x9E2A83C1, static_cast<uint32_t>(-6), 482,
       Way::kRefusedForTheSecond},
      {"LegacyFileVersion -6, unversioned", 0x9E2A83C1, static_cast<uint32_t>(-6), 0,
       Way::kRefusedForTheSecond},
      {"LegacyFileVersion -9, unversioned", 0x9E2A83C1, static_cast<uint32_t>(-9), 0,
       Way::kRefusedForTheSecond},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes second = villain;
    SetWord(second, 0, c.tag);
    SetWord(second, 4, c.lfv);
    SetWord(second, 12, c.ue4);
    ExpectRename({"Hero", hero, "Villain", second}, c.way);
  }
}

// The first package gives the rename by identity its identity, read from its header: damaged,
// it is refused (naming the first). The fixed positions take only its two entries' bytes, so
// for a second package of no known layout a damaged first package changes nothing.
TEST(DamagedInput, AFirstPackageMattersOnlyToTheRenameByIdentity) {
  const Layout& layout = vantrel_test::LayoutNamed("4.27");
  const Bytes hero = Built(layout, "Hero", 3).uasset;
  const Bytes heroCut = Head(hero, hero.size() * 12 / 16);
  const Bytes villain = Built(layout, "Villain", 5).uasset;
  const Bytes other = vantrel_test::BuildPackage({"/Game/Chars/Villain", "Villain", "None"}).bytes;
  const struct {
    const char* what;
    const Bytes& second;
    Way way;
  } cases[] = {
      {"second package recognised", villain, Way::kRefusedForTheFirst},
      {"second package of no known layout", other, Way::kFixedPositions},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRename({"Hero", heroCut, "Villain", c.second}, c.way);
  }
}

}  // namespace
