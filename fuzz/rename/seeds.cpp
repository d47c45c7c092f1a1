// Seeds of the rename target: pairs of packages from the builder named as kPackageNames has them
// (Hero and Villain first of all), written the four ways the output path can stand beforehand,
// packages with a word changed so that one of the layout checks refuses them, packages of the
// sizes and name tables that cooked assets have (a few dozen names, bodies of 16 KiB to half a
// MiB), so that the fuzzer starts from large inputs too, and Hero and Villain in each of the
// engine's real layouts (the .uasset of a split package).
#include <functional>
#include <string>
#include <vector>

#include "../common/seeds.h"
#include "damaged_package.h"
#include "package_builder.h"
#include "family_plan.h"
#include "real_package.h"
#include "rename_input.h"

namespace vantrel_fuzz {

namespace {

using vantrel_test::BuildPackage;
using vantrel_test::Package;
using vantrel_test::SetWord;

enum Name : unsigned int { kHero, kVillain, kHulk, kHe };

Package Named(const std::string& name, size_t bodySize = 256) {
  return BuildPackage({"/Game/Chars/" + name, name, "/Script/Engine"}, bodySize);
}

// A package with one word set to a value computed from it.
Bytes WithWord(Package p, const std::function<uint32_t(const Package&)>& at,
               const std::function<uint32_t(const Package&)>& value) {
  SetWord(p.bytes, at(p), value(p));
  return p.bytes;
}

Seed Pair(const std::string& name, Name firstName, const Bytes& first, Name secondName,
          const Bytes& second, OutputBefore output = OutputBefore::kNothing) {
  return {name, JoinRenameInput({firstName, secondName, output, first, second})};
}

// A name table as a cooked blueprint asset has it: the package path and the asset's name,
// then the engine's names, with the class and default object that hold the name once more.
Package Cooked(const std::string& name, size_t bodySize) {
  std::vector<std::string> names = {"/Game/Chars/" + name, name};
  for (const char* engineName : {"/Script/CoreUObject",
                                 "/Script/Engine",
                                 "ArrayProperty",
                                 "BlueprintGeneratedClass",
                                 "BoolProperty",
                                 "ByteProperty",
                                 "Class",
                                 "EnumProperty",
                                 "FloatProperty",
                                 "Function",
                                 "IntProperty",
                                 "MapProperty",
                                 "NameProperty",
                                 "None",
                                 "Object",
                                 "ObjectProperty",
                                 "Package",
                                 "SceneComponent",
                                 "SkeletalMesh",
                                 "SkeletalMeshComponent",
                                 "SoftObjectProperty",
                                 "StaticMesh",
                                 "StrProperty",
                                 "StructProperty",
                                 "TextProperty",
                                 "bCanEverTick",
                                 "RootComponent",
                                 "RelativeLocation",
                                 "RelativeRotation",
                                 "Vector",
                                 "Rotator"}) {
    names.push_back(engineName);
  }
  names.push_back("Default__" + name + "_C");
  names.push_back(name + "_C");
  return BuildPackage(names, bodySize);
}

// Hero's (one export) and Villain's .uasset files in one real layout, renamed over an earlier
// output, the first export of Villain's holding exportBytes of data: a large input in a real
// layout.
Seed RealPair(const vantrel_test::Layout& layout, size_t exportBytes) {
  vantrel_test::PackagePlan hero = vantrel_test::StandardPlan(layout, "Chars", "Hero", 1, 1);
  vantrel_test::PackagePlan villain =
      vantrel_test::StandardPlan(layout, "Chars", "Villain", layout.standardExports, 2);
  Bytes& data = villain.exports[0].data;
  while (data.size() < exportBytes) data.push_back(static_cast<char>('0' + data.size() % 10));
  const std::string name =
      "real-" + layout.label + "-earlier-output-" + std::to_string(exportBytes >> 10) + "k";
  return {name, JoinRenameInput({kHero, kVillain, OutputBefore::kEarlierFile,
                                 vantrel_test::BuildRealPackage(hero).uasset,
                                 vantrel_test::BuildRealPackage(villain).uasset})};
}

}  // namespace

std::vector<Seed> RenameSeeds() {
  const Bytes hero = Named("Hero").bytes, villain = Named("Villain").bytes;
  const Package villainPackage = Named("Villain");
  const auto entry = [](size_t i) { return [i](const Package& p) { return p.entries[i]; }; };
  const auto fixed = [](uint32_t v) { return [v](const Package&) { return v; }; };
  const auto size = [](const Package& p) { return static_cast<uint32_t>(p.bytes.size()); };
  // Two short entries that end before the summary would: found, but the package is too short.
  const Package tiny = BuildPackage({"V/Villain", "Villain"}, 0);
  std::vector<Seed> seeds = {
      Pair("hero-villain", kHero, hero, kVillain, villain),
      Pair("hero-villain-earlier-output", kHero, hero, kVillain, villain,
           OutputBefore::kEarlierFile),
      Pair("hero-villain-folder-at-output", kHero, hero, kVillain, villain, OutputBefore::kFolder),
      Pair("hero-villain-in-place", kHero, hero, kVillain, villain, OutputBefore::kSecondInput),
      Pair("villain-hero", kVillain, villain, kHero, hero),
      Pair("hero-hulk-same-lengths", kHero, hero, kHulk, Named("Hulk").bytes),
      Pair("he-hero-shorter", kHe, Named("He").bytes, kHero, hero, OutputBefore::kEarlierFile),
      Pair("hero-hero-same-name", kHero, hero, kHero, Named("Hero", 1024).bytes),
      Pair("third-string", kHero, hero, kVillain,
           BuildPackage({"/Game/Chars/Villain", "Villain", "/Game/Chars/VillainMaterial"}).bytes),
      Pair("first-lacks-its-name", kHero, BuildPackage({"/Script/Engine"}).bytes, kVillain,
           villain),
      Pair("first-entry-past-end", kHero, WithWord(Named("Hero"), entry(1), fixed(0x00FFFFFF)),
           kVillain, villain, OutputBefore::kEarlierFile),
      Pair("first-entry-length-zero", kHero, WithWord(Named("Hero"), entry(0), fixed(0)), kVillain,
           villain),
      Pair("second-entry-past-end", kHero, hero, kVillain,
           WithWord(villainPackage, entry(1), size)),
      Pair("second-entries-overlap", kHero, hero, kVillain,
           WithWord(villainPackage, entry(0),
                    [](const Package& p) { return p.entries[1] - p.entries[0] - 7; })),
      Pair("table-past-end", kHero, hero, kVillain,
           WithWord(villainPackage, fixed(61),
                    [](const Package& p) { return static_cast<uint32_t>(p.bytes.size()) - 35; })),
      Pair("table-position-wraps", kHero, hero, kVillain,
           WithWord(villainPackage, fixed(61), fixed(0xFFFFFFF0u))),
      Pair("table-on-header-word", kHero, hero, kVillain,
           WithWord(villainPackage, fixed(61), fixed(165 - 32)), OutputBefore::kSecondInput),
      Pair("second-shorter-than-summary", kHero, hero, kVillain,
           Slice(tiny.bytes, 100, tiny.table + 8)),
      Pair("second-not-a-package", kHero, hero, kVillain,
           Slice(villain, villainPackage.table, villain.size())),
      Pair("second-empty", kHero, hero, kVillain, {}),
      Pair("first-entries-overlap", kHero,
           WithWord(Named("Hero"), entry(0),
                    [](const Package& p) { return p.entries[1] - p.entries[0] - 7; }),
           kVillain, villain, OutputBefore::kEarlierFile),
      Pair("cooked-hero-villain-16k", kHero, Cooked("Hero", 16 << 10).bytes, kVillain,
           Cooked("Villain", 16 << 10).bytes, OutputBefore::kEarlierFile),
      Pair("cooked-villain-hero-64k", kVillain, Cooked("Villain", 4 << 10).bytes, kHero,
           Cooked("Hero", 64 << 10).bytes),
      Pair("cooked-hulk-he-in-place-128k", kHulk, Cooked("Hulk", 8 << 10).bytes, kHe,
           Cooked("He", 128 << 10).bytes, OutputBefore::kSecondInput),
      Pair("cooked-hero-villain-512k", kHero, Cooked("Hero", 32 << 10).bytes, kVillain,
           Cooked("Villain", 512 << 10).bytes),
  };
  // Packages in the engine's real layouts, renamed by their headers: each layout once, and two
  // engine versions together.
  const auto real = [](const char* label, const char* base, uint32_t seed) {
    const vantrel_test::Layout& layout = vantrel_test::LayoutNamed(label);
    return vantrel_test::BuildRealPackage(
               vantrel_test::StandardPlan(layout, "Chars", base, layout.standardExports, seed))
        .uasset;
  };
  for (const vantrel_test::Layout& layout : vantrel_test::Layouts()) {
    const char* label = layout.label.c_str();
    seeds.push_back(Pair("real-" + layout.label + "-hero-villain", kHero, real(label, "Hero", 3),
                         kVillain, real(label, "Villain", 5)));
  }
  seeds.push_back(
      Pair("real-4.14-he-hero", kHe, real("4.14", "He", 3), kHero, real("4.14", "Hero", 5)));
  seeds.push_back(Pair("real-4.27-into-5.1", kHero, real("4.27", "Hero", 3), kVillain,
                       real("5.1", "Villain", 5)));
  seeds.push_back(Pair("real-5.1-into-4.27", kHero, real("5.1", "Hero", 3), kVillain,
                       real("4.27", "Villain", 5)));
  seeds.push_back(RealPair(vantrel_test::LayoutNamed("4.14"), 192 << 10));
  // Damaged second packages of known layouts, refused: cut at 12/16 (in the export data of a
  // single file, in the header of a split one), and the fixed-position builder's package
  // claiming LegacyFileVersion -7, unversioned. An ambiguous one, refused with names of other
  // lengths and renamed at the fixed positions with names of the same lengths.
  for (const char* label : {"4.27", "4.27-split", "5.6"}) {
    Bytes villainCut = real(label, "Villain", 5);
    villainCut.resize(villainCut.size() * 12 / 16);
    seeds.push_back(Pair(std::string("damaged-") + label + "-cut-hero-villain", kHero,
                         real(label, "Hero", 3), kVillain, villainCut));
  }
  Package claims = Named("Villain");
  SetWord(claims.bytes, 4, static_cast<uint32_t>(-7));
  SetWord(claims.bytes, 12, 0);
  seeds.push_back(Pair("damaged-lfv-7-hero-villain", kHero, hero, kVillain, claims.bytes));
  const Bytes ambiguous = vantrel_test::BuildAmbiguousPackage("Chars", "Hero", true).package.uasset;
  seeds.push_back(
      Pair("ambiguous-hulk-hero-same-lengths", kHulk, real("4.15", "Hulk", 3), kHero, ambiguous));
  seeds.push_back(Pair("ambiguous-he-hero", kHe, real("4.15", "He", 3), kHero, ambiguous));
  // Families whose identity holds more than the path and the object name, and one that is
  // refused (an own name that an import uses).
  const auto family = [](const char* label, vantrel_test::Family f, const char* base,
                         uint32_t seed) {
    return vantrel_test::BuildRealPackage(
               vantrel_test::FamilyPlan(vantrel_test::LayoutNamed(label), f, {"Chars", base}, seed))
        .uasset;
  };
  using vantrel_test::Family;
  for (const char* label : {"4.14", "4.27", "5.1", "5.6"}) {
    seeds.push_back(Pair(std::string("family-") + label + "-blueprint", kHero,
                         family(label, Family::kBlueprint, "Hero", 3), kVillain,
                         family(label, Family::kBlueprint, "Villain", 5)));
  }
  seeds.push_back(Pair("family-4.27-user-enum", kHero, family("4.27", Family::kUserEnum, "Hero", 3),
                       kVillain, family("4.27", Family::kUserEnum, "Villain", 5)));
  seeds.push_back(Pair("family-4.27-foreign-same-name", kHero,
                       family("4.27", Family::kBlueprint, "Hero", 3), kVillain,
                       family("4.27", Family::kForeignSameName, "Villain", 5)));
  // UE5 packages whose name map lacks the path, held by the summary alone: renamed, since an
  // export is named after its last part. And a summary PackageName that equals no name entry
  // and names no export: the package is damaged, and refused as the second and as the first.
  for (const char* label : {"5.1", "5.6"}) {
    const auto alone = [label](const char* base, uint32_t seed) {
      return vantrel_test::BuildRealPackage(
                 vantrel_test::FamilyPlan(vantrel_test::LayoutNamed(label), Family::kBlueprint,
                                          {"Chars", base}, seed, {"Materials", "M_Base"},
                                          {false, ""}))
          .uasset;
    };
    seeds.push_back(Pair(std::string("family-") + label + "-blueprint-path-in-summary-only", kHero,
                         alone("Hero", 3), kVillain, alone("Villain", 5)));
  }
  const auto strayPath = [](const char* base, uint32_t seed) {
    const vantrel_test::Layout& layout = vantrel_test::LayoutNamed("5.6");
    vantrel_test::PackagePlan plan =
        vantrel_test::StandardPlan(layout, "Chars", base, layout.standardExports, seed);
    plan.packageName = "/Game/Chars/Henchman";
    return vantrel_test::BuildRealPackage(plan).uasset;
  };
  seeds.push_back(Pair("real-5.6-summary-path-none-of-its-names", kHero, real("5.6", "Hero", 3),
                       kVillain, strayPath("Villain", 5)));
  seeds.push_back(Pair("real-5.6-first-summary-path-none-of-its-names", kHero, strayPath("Hero", 3),
                       kVillain, real("5.6", "Villain", 5)));
  return seeds;
}

}  // namespace vantrel_fuzz
