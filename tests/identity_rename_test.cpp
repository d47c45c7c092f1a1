// The rename by identity through the export: RenameUasset(A, B) writes B's content under A's
// identity (its own path and own names) and nothing else, or refuses with one line that says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/utf.h"
#include "capture.h"
#include "expected_rename.h"
#include "family_plan.h"
#include "files.h"
#include "library.h"
#include "package/header.h"
#include "package/identity.h"
#include "package_builder.h"
#include "real_package.h"
#include "reference_search.h"

namespace {

using vantrel_test::Bytes;
using vantrel_test::Layout;
using vantrel_test::PackagePlan;
using vantrel_test::RealPackage;
using vantrel_test::TempFolder;

struct Outcome {
  int result;
  std::string printed;
  Bytes output;
  std::string firstCut, secondCut;  // the paths as the rename leaves them (cut at the first '.')
};

// Writes A as one/<firstBase>.uasset and B as two/<secondBase>.uasset (+ .uexp) and renames into
// Out.uasset.
Outcome Rename(const RealPackage& a, const std::string& firstBase, const RealPackage& b,
               const std::string& secondBase) {
  TempFolder folder;
  const std::string one = folder / "one", two = folder / "two";
  std::filesystem::create_directory(one);
  std::filesystem::create_directory(two);
  const std::string first = vantrel_test::WriteRealPackage(one, firstBase, a);
  const std::string second = vantrel_test::WriteRealPackage(two, secondBase, b);
  const std::string output = folder / "Out.uasset";
  const vantrel_test::LibraryRename r = vantrel_test::RenameThroughLibrary(first, second, output);
  Outcome o{r.result,
            r.printed,
            {},
            first.substr(0, first.find('.')),
            second.substr(0, second.find('.'))};
  bool exists = false;
  o.output = vantrel_test::ReadFile(output, &exists);
  EXPECT_EQ(exists, o.result == 1);
  return o;
}

// The last line printed (the search's lines come before it).
std::string LastLine(const std::string& printed) {
  const size_t end = printed.size() > 0 ? printed.size() - 1 : 0;
  const size_t start = printed.rfind('\n', end == 0 ? 0 : end - 1);
  return start == std::string::npos || end == 0 ? printed : printed.substr(start + 1);
}

// Whole parts and names with numbers: the two rules that decide which text changes.
TEST(IdentityRules, WholePartsAndNameNumbers) {
  const struct {
    const char16_t* text;
    const char16_t* part;
    std::vector<size_t> at;
  } parts[] = {
      {u"Hero", u"Hero", {0}},
      {u"Default__Hero_C", u"Hero", {9}},
      {u"SKEL_hero_C", u"Hero", {5}},  // letter case ignored
      {u"ExecuteUbergraph_Hero", u"Hero", {17}},
      {u"E_Hero::E_Hero_MAX", u"E_Hero", {0, 8}},
      {u"HeroBox", u"Hero", {}},  // a prefix of another word
      {u"SuperHero", u"Hero", {}},
      {u"Hero2", u"Hero", {}},          // a digit goes with the word
      {u"H\u00e9roHero", u"Hero", {}},  // so does a letter above 0x7F
      {u"/Game/Chars/Hero.Hero_C", u"Hero", {12, 17}},
      {u"", u"Hero", {}},
  };
  for (const auto& c : parts) {
    EXPECT_EQ(vantrel::WholeParts(c.text, c.part), c.at) << vantrel::Utf8FromUtf16(c.text);
  }
  const struct {
    const char16_t* name;
    bool numbered;
  } numbers[] = {{u"M_Cube_1", true},   {u"M_Cube_0", true}, {u"Cube_12", true},
                 {u"M_Cube_01", false}, {u"M_Cube", false},  {u"Cube1", false},
                 {u"_1", true},         {u"M_Cube_", false}, {u"Hero_C", false}};
  for (const auto& c : numbers) {
    EXPECT_EQ(vantrel::EndsInNameNumber(c.name), c.numbered) << vantrel::Utf8FromUtf16(c.name);
  }
}

// Where the two strings the search finds are the package's path and object name, and it has no
// other own names, the rename writes what the two-string rule of earlier versions wrote, byte
// for byte: the two entries spliced whole, the header's offsets moved.
TEST(IdentityRename, WhereTheTwoStringsAreTheIdentityTheOutputIsAsBefore) {
  const struct {
    const char* firstFolder;
    const char* firstBase;
    const char* secondFolder;
    const char* secondBase;
  } pairs[] = {{"Chars", "Hero", "Chars", "Villain"},
               {"Chars", "Hulk", "Chars", "Hero"},
               {"Characters/Heroes", "Ada", "Monsters", "Villain"}};
  int compared = 0;
  for (const Layout& layout : vantrel_test::Layouts()) {
    for (const auto& pair : pairs) {
      SCOPED_TRACE(layout.label + ", " + pair.firstBase + " <- " + pair.secondBase);
      const PackagePlan a = vantrel_test::StandardPlan(layout, pair.firstFolder, pair.firstBase,
                                                       layout.standardExports, 11);
      const PackagePlan b = vantrel_test::StandardPlan(layout, pair.secondFolder, pair.secondBase,
                                                       layout.standardExports, 29);
      const RealPackage first = vantrel_test::BuildRealPackage(a);
      const RealPackage second = vantrel_test::BuildRealPackage(b);
      // The two strings found in each must be its path entry and its object name entry.
      const auto found = [](const RealPackage& p, const PackagePlan& plan, const std::string& base,
                            unsigned int* pos1, unsigned int* pos2) {
        std::string ignored;
        vantrel_reference::FindTwoStringPositions(base.c_str(), p.uasset.data(),
                                                  static_cast<unsigned int>(p.uasset.size()), pos1,
                                                  pos2, &ignored);
        const auto entry = [&](const std::string& name) {
          const size_t i =
              std::find(plan.names.begin(), plan.names.end(), name) - plan.names.begin();
          return i < plan.names.size() ? p.nameEntries[i] : 0u;
        };
        const unsigned int path = entry(plan.packageName), object = entry(base);
        return (*pos1 == path && *pos2 == object) || (*pos1 == object && *pos2 == path);
      };
      unsigned int f1 = 0, f2 = 0, s1 = 0, s2 = 0;
      if (!found(first, a, pair.firstBase, &f1, &f2) ||
          !found(second, b, pair.secondBase, &s1, &s2)) {
        continue;
      }
      const Outcome o = Rename(first, pair.firstBase, second, pair.secondBase);
      EXPECT_EQ(o.result, 1) << o.printed;
      EXPECT_TRUE(o.output ==
                  vantrel_test::ExpectedEntrySplice(first.uasset, f1, f2, second, s1, s2));
      ++compared;
    }
  }
  // Every UE4 layout qualifies; UE5 ones find the summary's PackageName first.
  EXPECT_GE(compared, 3 * 12);
}

// The index of name in the plan's name map, added at its end when it is not there.
int32_t NameIndex(PackagePlan& plan, const std::string& name) {
  const auto it = std::find(plan.names.begin(), plan.names.end(), name);
  if (it != plan.names.end()) return static_cast<int32_t>(it - plan.names.begin());
  plan.names.push_back(name);
  return static_cast<int32_t>(plan.names.size() - 1);
}

// An import of the package at path and, when object is given, of its object of that name.
void AddImport(PackagePlan& plan, const std::string& path, const std::string& object = "") {
  const int32_t core = NameIndex(plan, "/Script/CoreUObject"),
                engine = NameIndex(plan, "/Script/Engine");
  plan.imports.push_back({core, NameIndex(plan, "Package"), NameIndex(plan, path), 0});
  const int32_t outer = -static_cast<int32_t>(plan.imports.size());
  if (!object.empty()) {
    plan.imports.push_back({engine, NameIndex(plan, "StaticMesh"), NameIndex(plan, object), outer});
  }
}

// A rename that cannot be done soundly is refused with one line that names the package and the
// reason, and nothing is written. Hero (first) and Villain (second) are StandardPlan packages;
// `change` makes each case's Villain or Hero what it needs to be.
TEST(IdentityRename, RefusalsSayWhichPackageAndWhy) {
  const struct {
    const char* what;
    void (*change)(PackagePlan& hero, PackagePlan& villain);
    const char* line;  // the format of the last line printed
    bool aboutFirst;   // its path is the first package's
    const char* name;  // its second argument, when it has one
    bool ue4Only;
  } cases[] = {
      {"an own name is an import's too",
       [](PackagePlan&, PackagePlan& v) { AddImport(v, "/Game/Other/Villain", "Villain"); },
       VANTREL_MSG_OWN_NAME_IMPORTED, false, "Villain", false},
      {"the second package imports the first",
       [](PackagePlan&, PackagePlan& v) { AddImport(v, "/Game/Chars/Hero", "Hero"); },
       VANTREL_MSG_REFERS_TO_FIRST, false, "/Game/Chars/Hero", false},
      {"the second holds the first's path without importing it",
       [](PackagePlan&, PackagePlan& v) { NameIndex(v, "/game/chars/HERO"); },
       VANTREL_MSG_REFERS_TO_FIRST, false, "/Game/Chars/Hero", false},
      {"a changed name takes another's text",
       [](PackagePlan&, PackagePlan& v) { AddImport(v, "/Game/Shared/Heroes", "Hero"); },
       VANTREL_MSG_NAME_TAKEN, false, "Hero", false},
      {"the first's object name ends in a number",
       [](PackagePlan& h, PackagePlan&) {
         for (std::string& n : h.names) {
           if (n == "Hero") n = "Hero_1";
           if (n == "/Game/Chars/Hero") n = "/Game/Chars/Hero_1";
         }
         h.packageName = "/Game/Chars/Hero_1";
       },
       VANTREL_MSG_NUMBERED_NAME, true, "Hero_1", false},
      {"no name is the second's own path (UE4)",
       [](PackagePlan&, PackagePlan& v) {
         for (std::string& n : v.names) {
           if (n == "/Game/Chars/Villain") n = "/Game/Chars/Villainous";
         }
       },
       VANTREL_MSG_NO_OWN_PATH, false, nullptr, true},
      {"two names could be the second's own path (UE4)",
       [](PackagePlan&, PackagePlan& v) { NameIndex(v, "/Game/Backup/Villain"); },
       VANTREL_MSG_SEVERAL_OWN_PATHS, false, nullptr, true},
  };
  for (const char* label : {"4.14", "4.27", "5.1", "5.6-split"}) {
    const Layout& layout = vantrel_test::LayoutNamed(label);
    for (const auto& c : cases) {
      if (c.ue4Only && layout.ue5Version != 0) continue;
      SCOPED_TRACE(std::string(label) + ", " + c.what);
      PackagePlan hero =
          vantrel_test::StandardPlan(layout, "Chars", "Hero", layout.standardExports, 3);
      PackagePlan villain =
          vantrel_test::StandardPlan(layout, "Chars", "Villain", layout.standardExports, 5);
      c.change(hero, villain);
      const RealPackage a = vantrel_test::BuildRealPackage(hero);
      const RealPackage b = vantrel_test::BuildRealPackage(villain);
      vantrel::PackageHeader h;
      ASSERT_TRUE(
          vantrel::ReadPackageHeader(b.uasset.data(), static_cast<uint32_t>(b.uasset.size()), &h));
      const std::string heroBase = hero.packageName.substr(hero.packageName.rfind('/') + 1);
      const Outcome o = Rename(a, heroBase, b, "Villain");
      EXPECT_EQ(o.result, 0);
      const std::string path = c.aboutFirst ? o.firstCut : o.secondCut;
      const std::string expected = c.name != nullptr ? vantrel_test::Format(c.line, path, c.name)
                                                     : vantrel_test::Format(c.line, path);
      EXPECT_EQ(LastLine(o.printed), expected) << o.printed;
    }
  }
}

// A UE5 summary PackageName that equals no name entry and names no export is damage: no identity
// to rename by or to. The exports refuse it, as the second package and as the first, with the
// line of a package none of whose exports is named after its path (docs/ABI.md), and write
// nothing; the same package whose name map lacks the path, with an export named after its last
// part, is renamed (EveryFamilyComesOutAsTheBuilderWritesItUnderTheFirstsIdentity).
TEST(IdentityRename, ASummaryPathThatIsNoneOfItsNamesIsRefused) {
  for (const char* label : {"5.1", "5.6-split"}) {
    SCOPED_TRACE(label);
    const Layout& layout = vantrel_test::LayoutNamed(label);
    const auto plan = [&layout](const std::string& base, uint32_t seed, const char* summary) {
      PackagePlan p =
          vantrel_test::StandardPlan(layout, "Chars", base, layout.standardExports, seed);
      if (summary != nullptr) p.packageName = summary;
      return vantrel_test::BuildRealPackage(p);
    };
    const RealPackage hero = plan("Hero", 3, nullptr), villain = plan("Villain", 5, nullptr);
    const RealPackage strayVillain = plan("Villain", 5, "/Game/Chars/Henchman");
    const RealPackage strayHero = plan("Hero", 3, "/Game/Other/Sidekick");
    Outcome o = Rename(hero, "Hero", strayVillain, "Villain");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(LastLine(o.printed), vantrel_test::Format(VANTREL_MSG_NO_OBJECT_NAME, o.secondCut,
                                                        "/Game/Chars/Henchman"));
    o = Rename(strayHero, "Hero", villain, "Villain");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(LastLine(o.printed),
              vantrel_test::Format(VANTREL_MSG_NO_OBJECT_NAME, o.firstCut, "/Game/Other/Sidekick"));
  }
}

// The first package gives its identity, and that is read from its header: a first package whose
// header is not recognised is refused, though the search finds its two strings.
TEST(IdentityRename, AFirstPackageThatIsNotRecognisedIsRefused) {
  const RealPackage villain = vantrel_test::BuildRealPackage(
      vantrel_test::StandardPlan(vantrel_test::LayoutNamed("4.27"), "Chars", "Villain", 3, 5));
  RealPackage hero;
  hero.layout = villain.layout;
  hero.uasset = vantrel_test::BuildPackage({"/Game/Chars/Hero", "Hero"}).bytes;
  const Outcome o = Rename(hero, "Hero", villain, "Villain");
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(LastLine(o.printed), vantrel_test::Format(VANTREL_MSG_BAD_LAYOUT, o.firstCut));
}

// Every family of the builder, in every layout: the rename of B's content under A's identity is
// the package the builder writes with B's content under A's identity. The editor's thumbnail and
// asset registry strings keep B's object path (leftovers of this rename).
TEST(IdentityRename, EveryFamilyComesOutAsTheBuilderWritesItUnderTheFirstsIdentity) {
  using vantrel_test::Family;
  using vantrel_test::Identity;
  const struct {
    Identity a, b;
  } pairs[] = {{{"Chars", "Hero"}, {"Chars", "Villain"}},
               {{"Characters/Heroes", "Ada"}, {"Monsters", "Villain"}},
               {{"Chars", "Hulk"}, {"Chars", "Hero"}}};
  const Family families[] = {Family::kBlueprint, Family::kUserEnum, Family::kMaterialInstance,
                             Family::kTwoLongNames};
  const Identity parent{"Materials", "M_Base"};
  for (const Layout& layout : vantrel_test::Layouts()) {
    for (Family family : families) {
      for (bool twin : {true, false}) {
        if (!twin && layout.ue5Version == 0) continue;
        for (const auto& pair : pairs) {
          SCOPED_TRACE(layout.label + ", " + vantrel_test::FamilyLabel(family) + ", " +
                       pair.a.base + " <- " + pair.b.base + (twin ? "" : ", no path entry"));
          const PackagePlan a =
              vantrel_test::FamilyPlan(layout, family, pair.a, 3, parent, {twin, ""});
          const PackagePlan b =
              vantrel_test::FamilyPlan(layout, family, pair.b, 5, parent, {twin, ""});
          PackagePlan expected =
              vantrel_test::FamilyPlan(layout, family, pair.a, 5, parent, {twin, pair.b.base});
          expected.thumbnails = b.thumbnails;
          expected.assets = b.assets;
          const RealPackage second = vantrel_test::BuildRealPackage(b);
          const RealPackage built = vantrel_test::BuildRealPackage(expected);
          ASSERT_EQ(built.uexp, second.uexp);
          const Outcome o =
              Rename(vantrel_test::BuildRealPackage(a), pair.a.base, second, pair.b.base);
          EXPECT_EQ(o.result, 1) << o.printed;
          EXPECT_TRUE(o.output == built.uasset);
        }
      }
    }
  }
}

// Families that cannot be renamed soundly: a package that imports an object of its own name
// from another path, and a material instance renamed over its parent.
TEST(IdentityRename, FamiliesThatAreRefused) {
  using vantrel_test::Family;
  for (const char* label : {"4.14", "4.27", "4.27-split", "editor-4.27", "5.1", "5.6"}) {
    SCOPED_TRACE(label);
    const Layout& layout = vantrel_test::LayoutNamed(label);
    const RealPackage hero = vantrel_test::BuildRealPackage(
        vantrel_test::FamilyPlan(layout, Family::kBlueprint, {"Chars", "Hero"}, 3));
    const RealPackage foreign = vantrel_test::BuildRealPackage(
        vantrel_test::FamilyPlan(layout, Family::kForeignSameName, {"Chars", "Villain"}, 5));
    Outcome o = Rename(hero, "Hero", foreign, "Villain");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(LastLine(o.printed),
              vantrel_test::Format(VANTREL_MSG_OWN_NAME_IMPORTED, o.secondCut, "Villain"));

    const vantrel_test::Identity parent{"Materials", "M_Hero"};
    const RealPackage material = vantrel_test::BuildRealPackage(
        vantrel_test::FamilyPlan(layout, Family::kBlueprint, parent, 3));
    const RealPackage instance = vantrel_test::BuildRealPackage(vantrel_test::FamilyPlan(
        layout, Family::kMaterialInstance, {"Materials", "MI_Hero"}, 5, parent));
    o = Rename(material, "M_Hero", instance, "MI_Hero");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(LastLine(o.printed), vantrel_test::Format(VANTREL_MSG_REFERS_TO_FIRST, o.secondCut,
                                                        "/Game/Materials/M_Hero"));
  }
}

// An editor 4.14 blueprint without soft package references, whose thumbnail (an empty image:
// 12 bytes) lies between the empty table of references and the thumbnail table: it is read and
// renamed, the thumbnail's offset moving with the names in front of it.
TEST(IdentityRename, AnEditor414BlueprintWithItsThumbnail) {
  const Layout layout{"editor-4.14", -7, 508, 0, false, false};
  const auto plan = [&](const vantrel_test::Identity& id, uint32_t seed,
                        const std::string& content) {
    PackagePlan p = vantrel_test::FamilyPlan(layout, vantrel_test::Family::kBlueprint, id, seed,
                                             {"Materials", "M_Base"}, {true, content});
    p.softPackageReferences.clear();
    for (vantrel_test::ThumbnailPlan& t : p.thumbnails) t.data = Bytes(12, '\0');
    return p;
  };
  const PackagePlan a = plan({"Chars", "Hero"}, 3, ""), b = plan({"Monsters", "Villain"}, 5, "");
  PackagePlan expected = plan({"Chars", "Hero"}, 5, "Villain");
  expected.thumbnails = b.thumbnails;
  expected.assets = b.assets;
  const RealPackage second = vantrel_test::BuildRealPackage(b);
  vantrel::PackageHeader h;
  ASSERT_TRUE(vantrel::ReadPackageHeader(second.uasset.data(),
                                         static_cast<uint32_t>(second.uasset.size()), &h))
      << h.problem.what;
  const Outcome o = Rename(vantrel_test::BuildRealPackage(a), "Hero", second, "Villain");
  EXPECT_EQ(o.result, 1) << o.printed;
  EXPECT_TRUE(o.output == vantrel_test::BuildRealPackage(expected).uasset);
}

}  // namespace
