// The package families of the test kit, in every layout: the header reader recognises each, its
// identity reads as the one it was built under, and its name map has the same order under every
// identity, so a package's content written under another identity differs from it only in the
// own path and the own names.
#include "family_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/utf.h"
#include "package/header.h"
#include "package/identity.h"
#include "real_package.h"

namespace {

using vantrel_test::Bytes;
using vantrel_test::Families;
using vantrel_test::Family;
using vantrel_test::FamilyLabel;
using vantrel_test::FamilyOptions;
using vantrel_test::FamilyPlan;
using vantrel_test::Identity;
using vantrel_test::Layout;
using vantrel_test::PackagePath;
using vantrel_test::PackagePlan;

const Identity kHero = {"Chars", "Hero"};
const Identity kCrate = {"Props/Deep", "Crate"};
const Identity kParent = {"Materials", "M_Base"};

vantrel::NameText Text(const std::string& s) { return vantrel::NameText(s.begin(), s.end()); }

// A name with the identity's path and every occurrence of its base put as fixed words.
std::string Form(std::string name, const Identity& identity) {
  const std::string path = PackagePath(identity);
  if (name == path) return "<path>";
  for (size_t at = name.find(identity.base); at != std::string::npos;
       at = name.find(identity.base, at + 3)) {
    name.replace(at, identity.base.size(), "<N>");
  }
  return name;
}

std::vector<std::string> Forms(const PackagePlan& plan, const Identity& identity) {
  std::vector<std::string> forms;
  for (const std::string& name : plan.names) forms.push_back(Form(name, identity));
  return forms;
}

// The layouts with and without the path entry: UE4 name maps always hold it.
std::vector<bool> PathTwins(const Layout& layout) {
  return layout.ue5Version ? std::vector<bool>{true, false} : std::vector<bool>{true};
}

TEST(FamilyPlan, EveryFamilyReadsInEveryLayoutWithItsIdentityAndOneNameOrder) {
  for (const Layout& layout : vantrel_test::Layouts()) {
    for (Family family : Families()) {
      for (bool twin : PathTwins(layout)) {
        SCOPED_TRACE(layout.label + " " + FamilyLabel(family) + (twin ? "" : " without path"));
        const FamilyOptions options = {twin, ""};
        const PackagePlan hero = FamilyPlan(layout, family, kHero, 7, kParent, options);
        const PackagePlan crate = FamilyPlan(layout, family, kCrate, 11, kParent, options);
        EXPECT_EQ(Forms(hero, kHero), Forms(crate, kCrate));
        const bool hasPath =
            std::find(hero.names.begin(), hero.names.end(), PackagePath(kHero)) != hero.names.end();
        EXPECT_EQ(hasPath, twin);

        const vantrel_test::RealPackage built = vantrel_test::BuildRealPackage(hero);
        const Bytes& bytes = built.uasset;
        vantrel::PackageHeader h;
        vantrel::ReadPackageHeader(bytes.data(), static_cast<uint32_t>(bytes.size()), &h);
        ASSERT_TRUE(h.recognised) << h.problem.what << " at " << h.problem.at;
        EXPECT_EQ(h.exports.size(), hero.exports.size());

        const vantrel::PackageIdentity id = vantrel::ReadIdentity(bytes.data(), h, "Hero");
        if (family == Family::kForeignSameName) {
          EXPECT_EQ(id.problem, vantrel::IdentityProblem::kOwnNameImported);
          continue;
        }
        ASSERT_EQ(id.problem, vantrel::IdentityProblem::kNone)
            << vantrel::Utf8FromUtf16(id.problemName);
        EXPECT_EQ(vantrel::Utf8FromUtf16(id.path), PackagePath(kHero));
        EXPECT_EQ(vantrel::Utf8FromUtf16(id.objectName), "Hero");
        EXPECT_EQ(id.pathEntry >= 0, twin);
      }
    }
  }
}

// Crate's content under Hero's identity against Crate itself: the same tables and data, and
// the names differ exactly at the own path and the own names (the export names that hold Crate
// as a whole part, and the entries beginning Crate::). kForeignSameName is left out: it has no
// sound rename.
TEST(FamilyPlan, ContentUnderAnotherIdentityDiffersOnlyInOwnPathAndOwnNames) {
  for (const Layout& layout : vantrel_test::Layouts()) {
    for (Family family : Families()) {
      if (family == Family::kForeignSameName) continue;
      for (bool twin : PathTwins(layout)) {
        SCOPED_TRACE(layout.label + " " + FamilyLabel(family) + (twin ? "" : " without path"));
        const PackagePlan crate = FamilyPlan(layout, family, kCrate, 5, kParent, {twin, ""});
        const PackagePlan renamed =
            FamilyPlan(layout, family, kHero, 5, kParent, {twin, kCrate.base});
        ASSERT_EQ(renamed.names.size(), crate.names.size());
        std::vector<bool> exportName(crate.names.size(), false);
        for (const vantrel_test::ExportPlan& e : crate.exports) {
          exportName[static_cast<size_t>(e.objectName)] = true;
        }
        for (size_t i = 0; i < crate.names.size(); ++i) {
          const std::string& name = crate.names[i];
          const bool own =
              name == PackagePath(kCrate) || name.rfind("Crate::", 0) == 0 ||
              (exportName[i] && !vantrel::WholeParts(Text(name), Text("Crate")).empty());
          EXPECT_EQ(renamed.names[i] != name, own) << name << " / " << renamed.names[i];
        }
        EXPECT_EQ(renamed.packageName, PackagePath(kHero));
        ASSERT_EQ(renamed.exports.size(), crate.exports.size());
        for (size_t e = 0; e < crate.exports.size(); ++e) {
          EXPECT_EQ(renamed.exports[e].objectName, crate.exports[e].objectName);
          EXPECT_EQ(renamed.exports[e].classIndex, crate.exports[e].classIndex);
          EXPECT_EQ(renamed.exports[e].data, crate.exports[e].data);
        }
        ASSERT_EQ(renamed.imports.size(), crate.imports.size());
        for (size_t i = 0; i < crate.imports.size(); ++i) {
          EXPECT_EQ(renamed.imports[i].objectName, crate.imports[i].objectName);
          EXPECT_EQ(renamed.imports[i].outerIndex, crate.imports[i].outerIndex);
        }
        EXPECT_EQ(renamed.bulkData, crate.bulkData);
      }
    }
  }
}

}  // namespace
