// The rename on packages in the engine's real layouts: RenameUasset(A, B) must write, byte for
// byte, the package the builder writes directly with B's content under A's names; where the
// header no longer reads as consistent, the fixed positions of old apply.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/messages.h"
#include "capture.h"
#include "expected_rename.h"
#include "files.h"
#include "library.h"
#include "real_package.h"
#include "reference_search.h"

namespace {

using vantrel_test::Bytes;
using vantrel_test::Layout;
using vantrel_test::PackageSpec;
using vantrel_test::RealPackage;
using vantrel_test::TempFolder;

struct Outcome {
  int result;
  std::string printed;
};

Outcome Rename(const std::string& first, const std::string& second, const std::string& output) {
  const vantrel_test::Api& api = vantrel_test::Library();
  std::vector<char> a = vantrel_test::Writable(first), b = vantrel_test::Writable(second),
                    c = vantrel_test::Writable(output);
  Outcome o{-1, ""};
  o.printed = vantrel_test::CaptureStdout(
      [&] { o.result = api.RenameUasset(a.data(), b.data(), c.data()); });
  return o;
}

// The search's line for a package, if it prints one (a third string holding the name).
std::string SearchLine(const Bytes& package, const std::string& base) {
  unsigned int pos1 = 0, pos2 = 0;
  std::string printed;
  vantrel_reference::FindTwoStringPositions(base.c_str(), package.data(),
                                            static_cast<unsigned int>(package.size()), &pos1,
                                            &pos2, &printed);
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

TEST(RealRename, WritesWhatTheBuilderWritesForTheSecondsContentUnderTheFirstsNames) {
  for (const Layout& layout : vantrel_test::Layouts()) {
    for (const NamePair& pair : kPairs) {
      SCOPED_TRACE(layout.label + ", " + pair.what);
      const PackageSpec a = vantrel_test::StandardSpec(layout, pair.firstFolder, pair.firstBase,
                                                       layout.standardExports, 11);
      const PackageSpec b = vantrel_test::StandardSpec(layout, pair.secondFolder,
                                                       pair.secondBase, layout.standardExports, 29);
      const RealPackage first = vantrel_test::BuildRealPackage(a);
      const RealPackage second = vantrel_test::BuildRealPackage(b);
      const RealPackage expected =
          vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardSpec(a, b));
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
TEST(RealRename, ACooked414PackageWithOneExportComesOutAsTheFixedPositionsWriteIt) {
  const Layout& layout = vantrel_test::LayoutNamed("4.14");
  for (const NamePair& pair : kPairs) {
    SCOPED_TRACE(pair.what);
    const RealPackage first = vantrel_test::BuildRealPackage(
        vantrel_test::StandardSpec(layout, pair.firstFolder, pair.firstBase, 1, 3));
    const RealPackage second = vantrel_test::BuildRealPackage(
        vantrel_test::StandardSpec(layout, pair.secondFolder, pair.secondBase, 1, 5));
    unsigned int f1 = 0, f2 = 0, s1 = 0, s2 = 0;
    std::string ignored;
    vantrel_reference::FindTwoStringPositions(pair.firstBase, first.uasset.data(),
                                              static_cast<unsigned int>(first.uasset.size()),
                                              &f1, &f2, &ignored);
    vantrel_reference::FindTwoStringPositions(pair.secondBase, second.uasset.data(),
                                              static_cast<unsigned int>(second.uasset.size()),
                                              &s1, &s2, &ignored);
    TempFolder folder;
    vantrel_test::WriteFile(folder / (std::string(pair.firstBase) + ".uasset"), first.uasset);
    const std::string secondFolder = folder / "two";
    std::filesystem::create_directory(secondFolder);
    vantrel_test::WriteFile(vantrel_test::Join(secondFolder, std::string(pair.secondBase) + ".uasset"),
                            second.uasset);
    const Outcome o = Rename(folder / (std::string(pair.firstBase) + ".uasset"),
                             vantrel_test::Join(secondFolder, std::string(pair.secondBase) + ".uasset"),
                             folder / "Out.uasset");
    EXPECT_EQ(o.result, 1);
    EXPECT_TRUE(vantrel_test::ReadFile(folder / "Out.uasset") ==
                vantrel_test::ExpectedSplice(first.uasset, f1, f2, second.uasset, s1, s2));
  }
}

}  // namespace
