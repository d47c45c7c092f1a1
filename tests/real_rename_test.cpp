// RenameUasset on packages in real layouts against the package the builder writes directly
// under the new names, for the two cases that need no header reading to be right: names of
// equal length (nothing moves, in any layout), and a cooked 4.14 package with one export, whose
// offsets lie exactly at the fixed header words. header_rename_test covers every size change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture.h"
#include "files.h"
#include "library.h"
#include "real_package.h"

namespace {

using vantrel_test::BuildRealPackage;
using vantrel_test::Bytes;
using vantrel_test::Layout;
using vantrel_test::PackagePlan;
using vantrel_test::RealPackage;
using vantrel_test::StandardPlan;
using vantrel_test::TempFolder;

struct Renamed {
  int result;
  Bytes output;
  Bytes expected;
  Bytes contentUexp, expectedUexp;
};

// Writes both packages, renames the second under the first's names, builds the expected one.
Renamed RenameBuilt(const Layout& layout, const std::string& identityBase,
                    const std::string& contentBase, int exports) {
  const PackagePlan identity = StandardPlan(layout, "Chars", identityBase, exports, 11);
  const PackagePlan content = StandardPlan(layout, "Chars", contentBase, exports, 12);
  TempFolder folder;
  const RealPackage contentPackage = BuildRealPackage(content);
  std::vector<char> a = vantrel_test::Writable(
      vantrel_test::WriteRealPackage(folder.path(), identityBase, BuildRealPackage(identity)));
  std::vector<char> b = vantrel_test::Writable(
      vantrel_test::WriteRealPackage(folder.path(), contentBase, contentPackage));
  std::vector<char> out = vantrel_test::Writable(folder / "out.uasset");
  const vantrel_test::Api& api = vantrel_test::Library();
  Renamed r{};
  vantrel_test::CaptureStdout([&] { r.result = api.RenameUasset(a.data(), b.data(), out.data()); });
  r.output = vantrel_test::ReadFile(folder / "out.uasset");
  const RealPackage expected =
      BuildRealPackage(vantrel_test::RenamedStandardPlan(identity, content));
  r.expected = expected.uasset;
  r.contentUexp = contentPackage.uexp;
  r.expectedUexp = expected.uexp;
  return r;
}

std::string FirstDifference(const Bytes& got, const Bytes& want) {
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size()) +
         ", first difference at " + std::to_string(i);
}

TEST(RealLayoutRename, EqualLengthNamesGiveTheBuiltPackageInEveryLayout) {
  for (const Layout& layout : vantrel_test::Layouts()) {
    SCOPED_TRACE(layout.label);
    const Renamed r = RenameBuilt(layout, "Hulk", "Hero", layout.standardExports);
    EXPECT_EQ(1, r.result);
    EXPECT_TRUE(r.output == r.expected) << FirstDifference(r.output, r.expected);
    EXPECT_TRUE(r.contentUexp == r.expectedUexp);  // the .uexp needs no change
  }
}

TEST(RealLayoutRename, Cooked414WithOneExportGivesTheBuiltPackage) {
  const Layout& layout = vantrel_test::LayoutNamed("4.14");
  for (const auto& names : std::vector<std::pair<std::string, std::string>>{
           {"Hero", "Villain"}, {"Villain", "Hero"}, {"Zed", "Hero"}}) {
    SCOPED_TRACE(names.first + " <- " + names.second);
    const Renamed r = RenameBuilt(layout, names.first, names.second, 1);
    EXPECT_EQ(1, r.result);
    EXPECT_TRUE(r.output == r.expected) << FirstDifference(r.output, r.expected);
  }
}

}  // namespace
