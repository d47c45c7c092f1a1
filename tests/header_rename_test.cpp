// The rename by the header, on packages in the engine's real layouts: RenameUasset(A, B) must
// write, byte for byte, the package the builder writes directly with B's content under A's
// names; where the header no longer reads as consistent, the rename is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/messages.h"
#include "capture.h"
#include "expected_rename.h"
#include "files.h"
#include "library.h"
#include "package/header.h"
#include "package_builder.h"
#include "damaged_package.h"
#include "real_package.h"
#include "reference_search.h"

namespace {

using vantrel_test::Bytes;
using vantrel_test::Layout;
using vantrel_test::PackagePlan;
using vantrel_test::RealPackage;
using vantrel_test::TempFolder;

using Outcome = vantrel_test::LibraryRename;

Outcome Rename(const std::string& first, const std::string& second, const std::string& output) {
  return vantrel_test::RenameThroughLibrary(first, second, output);
}

// The search's line for a package, if it prints one (a third string holding the name).
std::string SearchLine(const Bytes& package, const std::string& base) {
  unsigned int pos1 = 0, pos2 = 0;
  std::string printed;
  vantrel_reference::FindTwoStringPositions(base.c_str(), package.data(),
                                            static_cast<unsigned int>(package.size()), &pos1, &pos2,
                                            &printed);
  return printed;
}

struct NamePair {
  const char* what;
  const char* firstFolder;
  const char* firstBase;
  const char* secondFolder;
  const char* secondBase;
};

// Shorter, equal and longer names, and paths whose lengths change apart from the base name's.
const NamePair kPairs[] = {
    {"shorter names", "Chars", "Hero", "Chars", "Villain"},
    {"names of equal length", "Chars", "Hulk", "Chars", "Hero"},
    {"longer names", "Chars", "Villain", "Chars", "Hero"},
    {"longer path, shorter base", "Characters/Heroes", "Ada", "Chars", "Villain"},
};

TEST(HeaderRename, WritesWhatTheBuilderWritesForTheSecondsContentUnderTheFirstsNames) {
  for (const Layout& layout : vantrel_test::Layouts()) {
    for (const NamePair& pair : kPairs) {
      SCOPED_TRACE(layout.label + ", " + pair.what);
      const PackagePlan a = vantrel_test::StandardPlan(layout, pair.firstFolder, pair.firstBase,
                                                       layout.standardExports, 11);
      const PackagePlan b = vantrel_test::StandardPlan(layout, pair.secondFolder, pair.secondBase,
                                                       layout.standardExports, 29);
      const RealPackage first = vantrel_test::BuildRealPackage(a);
      const RealPackage second = vantrel_test::BuildRealPackage(b);
      const RealPackage expected =
          vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(a, b));
      // The content in a .uexp does not change: the host copies it beside the output.
      ASSERT_EQ(expected.uexp, second.uexp);

      TempFolder folder;
      const std::string one = folder / "one", two = folder / "two";
      std::filesystem::create_directory(one);
      std::filesystem::create_directory(two);
      const std::string firstPath = vantrel_test::WriteRealPackage(one, pair.firstBase, first);
      const std::string secondPath = vantrel_test::WriteRealPackage(two, pair.secondBase, second);
      const std::string output = folder / "Out.uasset";
      const Outcome o = Rename(firstPath, secondPath, output);
      EXPECT_EQ(o.result, 1);
      EXPECT_EQ(o.printed, SearchLine(first.uasset, pair.firstBase) +
                               SearchLine(second.uasset, pair.secondBase) +
                               vantrel_test::Format(VANTREL_MSG_WROTE, output));
      EXPECT_TRUE(vantrel_test::ReadFile(output) == expected.uasset);
    }
  }
}

// A cooked 4.14 package with a single export is the layout the fixed positions were made for:
// reading its header changes nothing in the output.
TEST(HeaderRename, ACooked414PackageWithOneExportComesOutAsTheFixedPositionsWriteIt) {
  const Layout& layout = vantrel_test::LayoutNamed("4.14");
  for (const NamePair& pair : kPairs) {
    SCOPED_TRACE(pair.what);
    const RealPackage first = vantrel_test::BuildRealPackage(
        vantrel_test::StandardPlan(layout, pair.firstFolder, pair.firstBase, 1, 3));
    const RealPackage second = vantrel_test::BuildRealPackage(
        vantrel_test::StandardPlan(layout, pair.secondFolder, pair.secondBase, 1, 5));
    unsigned int f1 = 0, f2 = 0, s1 = 0, s2 = 0;
    std::string ignored;
    vantrel_reference::FindTwoStringPositions(pair.firstBase, first.uasset.data(),
                                              static_cast<unsigned int>(first.uasset.size()), &f1,
                                              &f2, &ignored);
    vantrel_reference::FindTwoStringPositions(pair.secondBase, second.uasset.data(),
                                              static_cast<unsigned int>(second.uasset.size()), &s1,
                                              &s2, &ignored);
    TempFolder folder;
    vantrel_test::WriteFile(folder / (std::string(pair.firstBase) + ".uasset"), first.uasset);
    const std::string secondFolder = folder / "two";
    std::filesystem::create_directory(secondFolder);
    vantrel_test::WriteFile(
        vantrel_test::Join(secondFolder, std::string(pair.secondBase) + ".uasset"), second.uasset);
    const Outcome o =
        Rename(folder / (std::string(pair.firstBase) + ".uasset"),
               vantrel_test::Join(secondFolder, std::string(pair.secondBase) + ".uasset"),
               folder / "Out.uasset");
    EXPECT_EQ(o.result, 1);
    EXPECT_TRUE(vantrel_test::ReadFile(folder / "Out.uasset") ==
                vantrel_test::ExpectedSplice(first.uasset, f1, f2, second.uasset, s1, s2));
  }
}

}  // namespace

namespace {

using vantrel_test::SetWord;
using vantrel_test::Word;

// Writes first as <first>.uasset and second as two/<second>.uasset in a new folder and renames
// into Out.uasset; *out gets the output when one was written.
struct Pair {
  std::string firstBase, secondBase;
  Bytes first, second;
};

Outcome RenamePair(const Pair& p, Bytes* out, std::string* firstCut = nullptr,
                   std::string* secondCut = nullptr) {
  TempFolder folder;
  const std::string two = folder / "two";
  std::filesystem::create_directory(two);
  const std::string firstPath = folder / (p.firstBase + ".uasset");
  const std::string secondPath = vantrel_test::Join(two, p.secondBase + ".uasset");
  vantrel_test::WriteFile(firstPath, p.first);
  vantrel_test::WriteFile(secondPath, p.second);
  const Outcome o = Rename(firstPath, secondPath, folder / "Out.uasset");
  bool exists = false;
  *out = vantrel_test::ReadFile(folder / "Out.uasset", &exists);
  EXPECT_EQ(exists, o.result == 1);
  if (firstCut != nullptr) *firstCut = folder / p.firstBase;
  if (secondCut != nullptr) *secondCut = vantrel_test::Join(two, p.secondBase);
  return o;
}

// Second packages whose headers are damaged (cut short, an offset or a count changed) and so
// no longer read as consistent are refused with the layout line, not renamed at the fixed
// positions (damaged_input_test has more).
TEST(HeaderRename, ADamagedSecondPackageIsRefused) {
  const char* const labels[] = {"4.14", "4.14-multi", "4.16",        "4.27",
                                "5.1",  "5.6",        "editor-4.27", "4.27-split"};
  for (const char* label : labels) {
    const Layout& layout = vantrel_test::LayoutNamed(label);
    const RealPackage hero = vantrel_test::BuildRealPackage(
        vantrel_test::StandardPlan(layout, "Chars", "Hero", layout.standardExports, 3));
    const RealPackage villain = vantrel_test::BuildRealPackage(
        vantrel_test::StandardPlan(layout, "Chars", "Villain", layout.standardExports, 5));
    std::vector<std::pair<std::string, Bytes>> damaged;
    for (uint32_t cut = villain.nameEntries.back() + 16; cut < villain.totalHeaderSize; cut += 97) {
      damaged.push_back({"cut at " + std::to_string(cut),
                         Bytes(villain.uasset.begin(), villain.uasset.begin() + cut)});
    }
    for (const RealPackage::Field& f : villain.offsets) {
      Bytes b = villain.uasset;
      SetWord(b, f.pos, Word(b, f.pos) + 3);
      damaged.push_back({f.name + " + 3", b});
    }
    for (const auto& [what, bytes] : damaged) {
      SCOPED_TRACE(std::string(label) + ", " + what);
      vantrel::PackageHeader h;
      if (vantrel::ReadPackageHeader(bytes.data(), static_cast<uint32_t>(bytes.size()), &h))
        continue;
      const Pair p{"Hero", "Villain", hero.uasset, bytes};
      Bytes out;
      std::string secondCut;
      const Outcome o = RenamePair(p, &out, nullptr, &secondCut);
      EXPECT_EQ(o.result, 0);
      EXPECT_EQ(o.printed, SearchLine(p.first, p.firstBase) + SearchLine(p.second, p.secondBase) +
                               vantrel_test::Format(VANTREL_MSG_BAD_LAYOUT, secondCut));
    }
  }
}

// A second package whose export data holds its name as text (a property that keeps a path as a
// string): the rename changes names in the header only, and the export data stays byte for
// byte, that text included.
TEST(HeaderRename, TextInsideExportDataStays) {
  const Layout& layout = vantrel_test::LayoutNamed("4.27");
  const PackagePlan a = vantrel_test::StandardPlan(layout, "Chars", "Hero", 3, 3);
  PackagePlan b = vantrel_test::StandardPlan(layout, "Chars", "Villain", 3, 5);
  const std::string inData = std::string("\0\x10\0\0\0VillainPalette", 20) + std::string(1, '\0');
  b.exports[1].data.insert(b.exports[1].data.begin() + 8, inData.begin(), inData.end());
  const Pair p{"Hero", "Villain", vantrel_test::BuildRealPackage(a).uasset,
               vantrel_test::BuildRealPackage(b).uasset};
  Bytes out;
  const Outcome o = RenamePair(p, &out);
  EXPECT_EQ(o.result, 1);
  EXPECT_TRUE(out ==
              vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(a, b)).uasset);
}

// Offsets close to the top of their fields' range, in split packages whose export data (in the
// .uexp, not written here) is almost 2 GiB (32-bit offsets, 4.14) or almost 2^63 bytes (64-bit
// offsets, 4.27): names that grow would carry an offset out of its range and are refused;
// names that shrink move it down.
TEST(HeaderRename, AnOffsetThatWouldLeaveItsFieldIsRefused) {
  for (const char* label : {"4.14-multi", "4.27-split"}) {
    SCOPED_TRACE(label);
    Layout layout = vantrel_test::LayoutNamed(label);
    layout.split = true;
    const auto build = [&](const char* base) {
      RealPackage p = vantrel_test::BuildRealPackage(
          vantrel_test::StandardPlan(layout, "Chars", base, layout.standardExports, 3));
      const bool wide = layout.ue4Version >= 511;
      const int64_t top = wide ? INT64_MAX - 2 : INT32_MAX - 2;
      // Export 0 fills everything up to top; the others are empty and start there.
      const auto set = [&](uint32_t at, int64_t value) {
        SetWord(p.uasset, at, static_cast<uint32_t>(value));
        if (wide)
          SetWord(p.uasset, at + 4, static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
      };
      for (const RealPackage::Field& f : p.offsets) {
        if (f.name == "SerialOffset[0]") {
          set(f.pos - f.size, top - p.totalHeaderSize);
        } else if (f.name.rfind("SerialOffset[", 0) == 0) {
          set(f.pos - f.size, 0);
          set(f.pos, top);
        } else if (f.name == "BulkDataStartOffset") {
          SetWord(p.uasset, f.pos, static_cast<uint32_t>(top));
          SetWord(p.uasset, f.pos + 4, static_cast<uint32_t>(static_cast<uint64_t>(top) >> 32));
        }
      }
      return p.uasset;
    };
    const Bytes hero = build("Hero"), he = build("He"), villain = build("Villain");
    vantrel::PackageHeader h;
    ASSERT_TRUE(vantrel::ReadPackageHeader(hero.data(), static_cast<uint32_t>(hero.size()), &h));
    Bytes out;
    std::string secondCut;
    Outcome o = RenamePair({"Villain", "Hero", villain, hero}, &out, nullptr, &secondCut);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.printed, vantrel_test::Format(VANTREL_MSG_BAD_LAYOUT, secondCut));
    o = RenamePair({"He", "Hero", he, hero}, &out);
    EXPECT_EQ(o.result, 1);
    vantrel::PackageHeader written;
    ASSERT_TRUE(
        vantrel::ReadPackageHeader(out.data(), static_cast<uint32_t>(out.size()), &written));
    EXPECT_EQ(written.exports.back().serialOffset, h.exports.back().serialOffset - 4);
  }
}

// Packages of two engine versions: the first package gives only its identity, read from its
// own header, so UE4 content goes under a UE5 package's names and back. The UE5 summary's
// PackageName takes the first package's path alone, keeping its own PackageFlags.
TEST(HeaderRename, PackagesOfTwoEngineVersions) {
  const struct {
    const char* first;
    const char* second;
  } cases[] = {{"4.27", "5.1"}, {"5.1", "4.27"}, {"4.14", "5.6"}, {"5.6-split", "4.16"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " names, " + c.second + " content");
    const PackagePlan a =
        vantrel_test::StandardPlan(vantrel_test::LayoutNamed(c.first), "Chars", "Hero", 3, 3);
    const PackagePlan b = vantrel_test::StandardPlan(vantrel_test::LayoutNamed(c.second),
                                                     "Monsters", "Villain", 3, 5);
    const RealPackage second = vantrel_test::BuildRealPackage(b);
    Bytes out;
    const Outcome o = RenamePair(
        {"Hero", "Villain", vantrel_test::BuildRealPackage(a).uasset, second.uasset}, &out);
    EXPECT_EQ(o.result, 1) << o.printed;
    EXPECT_TRUE(out ==
                vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(a, b)).uasset);
    if (b.layout.ue5Version != 0) {
      vantrel::PackageHeader h;
      ASSERT_TRUE(vantrel::ReadPackageHeader(out.data(), static_cast<uint32_t>(out.size()), &h));
      EXPECT_EQ(std::string(out.data() + h.packageNameAt + 4), "/Game/Chars/Hero");
      EXPECT_EQ(Word(out, h.packageFlagsAt),
                Word(second.uasset, second.packageNamePos + 4 + b.packageName.size() + 1));
    }
  }
}

}  // namespace

namespace {

// A second package that two layouts read with their offsets in different places is not
// recognised: with names of other lengths it is refused (with names that keep their lengths it
// gets the fixed positions, damaged_input_test). One whose readings move the same words is
// renamed by its header.
TEST(HeaderRename, AnAmbiguousSecondPackageIsRefusedForNamesOfOtherLengths) {
  const RealPackage hero = vantrel_test::BuildRealPackage(
      vantrel_test::StandardPlan(vantrel_test::LayoutNamed("4.14"), "Chars", "Hero", 1, 3));
  for (bool disagree : {true, false}) {
    SCOPED_TRACE(disagree ? "offsets disagree" : "offsets agree");
    const vantrel_test::AmbiguousPackage villain =
        vantrel_test::BuildAmbiguousPackage("Chars", "Villain", disagree);
    const Pair p{"Hero", "Villain", hero.uasset, villain.package.uasset};
    Bytes out;
    const Outcome o = RenamePair(p, &out);
    vantrel::PackageHeader h;
    ASSERT_EQ(
        vantrel::ReadPackageHeader(p.second.data(), static_cast<uint32_t>(p.second.size()), &h),
        !disagree);
    if (disagree) {
      EXPECT_EQ(o.result, 0);
      EXPECT_TRUE(out.empty());
    } else {
      EXPECT_EQ(o.result, 1);
      vantrel::PackageHeader written;
      EXPECT_TRUE(
          vantrel::ReadPackageHeader(out.data(), static_cast<uint32_t>(out.size()), &written));
    }
  }
}

}  // namespace

namespace {

// UE5 cooks may pad the header with zeros in front of TotalHeaderSize: the padding moves with
// the tables in front of it, and the output is still the builder's.
TEST(HeaderRename, ZeroPaddingInFrontOfTotalHeaderSize) {
  for (const char* label : {"4.27", "5.1", "5.6"}) {
    SCOPED_TRACE(label);
    const Layout& layout = vantrel_test::LayoutNamed(label);
    PackagePlan a = vantrel_test::StandardPlan(layout, "Chars", "Hero", 3, 3);
    PackagePlan b = vantrel_test::StandardPlan(layout, "Chars", "Villain", 3, 5);
    a.headerPadding = 12;
    b.headerPadding = 20;
    const Pair p{"Hero", "Villain", vantrel_test::BuildRealPackage(a).uasset,
                 vantrel_test::BuildRealPackage(b).uasset};
    vantrel::PackageHeader h;
    ASSERT_TRUE(
        vantrel::ReadPackageHeader(p.second.data(), static_cast<uint32_t>(p.second.size()), &h));
    Bytes out;
    const Outcome o = RenamePair(p, &out);
    EXPECT_EQ(o.result, 1);
    EXPECT_TRUE(out ==
                vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(a, b)).uasset);
  }
}

}  // namespace

namespace {

// Renames Villain (three exports, in villainFolder) under Hero's names in this layout: the output
// must be the package the builder writes with Hero's names and Villain's content. Returns how the
// reader saw Villain.
vantrel::PackageHeader ExpectRenameAsBuilt(const Layout& layout, const char* villainFolder) {
  const PackagePlan a = vantrel_test::StandardPlan(layout, "Chars", "Hero", 3, 3);
  const PackagePlan b = vantrel_test::StandardPlan(layout, villainFolder, "Villain", 3, 5);
  const Pair p{"Hero", "Villain", vantrel_test::BuildRealPackage(a).uasset,
               vantrel_test::BuildRealPackage(b).uasset};
  vantrel::PackageHeader h{};
  EXPECT_TRUE(
      vantrel::ReadPackageHeader(p.second.data(), static_cast<uint32_t>(p.second.size()), &h));
  Bytes out;
  const Outcome o = RenamePair(p, &out);
  EXPECT_EQ(o.result, 1);
  EXPECT_TRUE(out ==
              vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(a, b)).uasset);
  return h;
}

// Object versions before 504 write no hashes behind a name: a name entry is the string alone,
// and the rename replaces just that (4 bytes fewer than the fixed positions take).
TEST(HeaderRename, NamesWithoutHashes) {
  for (int32_t version : {490, 500, 503}) {
    SCOPED_TRACE(version);
    Layout layout = vantrel_test::LayoutNamed("4.13");
    layout.label = "4.1x";
    layout.ue4Version = version;
    EXPECT_FALSE(ExpectRenameAsBuilt(layout, "Chars").nameHashes);
  }
}

}  // namespace

namespace {

// Editor (versioned) UE5 packages, which the builder's list of layouts does not hold: their
// summaries carry the LocalizationId and PersistentGuid, their imports a PackageName, their
// export records the script offsets from 1010 on.
TEST(HeaderRename, EditorPackagesOfUE5) {
  for (int32_t version : {1004, 1008, 1009, 1012, 1016, 1017}) {
    SCOPED_TRACE(version);
    const Layout layout{"editor-5.x", version >= 1014 ? -9 : -8, 522, version, false, false, 3,
                        false};
    EXPECT_FALSE(ExpectRenameAsBuilt(layout, "Monsters").cooked);
  }
}

}  // namespace
