// What a package needs beside its .uasset (package/companion_needs.h), on packages of every
// layout the builder writes: whether a .uexp must hold its export data, how long it must be,
// whether it ends in the package tag, and what is wrong with a .uexp found beside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "damaged_package.h"
#include "package/companion_needs.h"
#include "package/header.h"
#include "real_package.h"

namespace {

using vantrel::ClosingTag;
using vantrel::CompanionNeeds;
using vantrel::UexpProblem;
using vantrel_test::Bytes;
using vantrel_test::Layout;
using vantrel_test::PackagePlan;
using vantrel_test::RealPackage;

CompanionNeeds Needs(const RealPackage& p) {
  vantrel::PackageHeader h;
  EXPECT_TRUE(
      vantrel::ReadPackageHeader(p.uasset.data(), static_cast<uint32_t>(p.uasset.size()), &h));
  return vantrel::NeedsOf(h, p.uasset.size());
}

// A .uexp judged as the caller reads it: its size and its last four bytes (fewer when shorter).
UexpProblem Judge(const CompanionNeeds& needs, const Bytes& uexp) {
  const size_t tail = uexp.size() < 4 ? uexp.size() : 4;
  return vantrel::JudgeUexp(needs, uexp.size(), uexp.data() + uexp.size() - tail, tail);
}

const char* Name(UexpProblem p) {
  switch (p) {
    case UexpProblem::kNone: return "none";
    case UexpProblem::kTooShort: return "too short";
    case UexpProblem::kNoClosingTag: return "no closing tag";
    case UexpProblem::kNotNeeded: return "not needed";
  }
  return "?";
}

// Every layout: a split package needs its .uexp, exactly as long as the builder writes it
// (less any bulk data behind the exports), with the tag at its end unless LegacyFileVersion is
// -9; a single file needs none, and any .uexp beside it is another package's.
TEST(CompanionNeeds, EveryLayoutSaysWhereItsExportDataLiesAndWhatItsUexpHolds) {
  const RealPackage someUexp = vantrel_test::BuildRealPackage(
      vantrel_test::StandardPlan(vantrel_test::LayoutNamed("4.27-split"), "Chars", "Hero", 3, 1));
  for (const Layout& layout : vantrel_test::Layouts()) {
    SCOPED_TRACE(layout.label);
    const PackagePlan plan =
        vantrel_test::StandardPlan(layout, "Chars", "Villain", layout.standardExports, 5);
    const RealPackage p = vantrel_test::BuildRealPackage(plan);
    const CompanionNeeds needs = Needs(p);
    EXPECT_EQ(needs.uexp, layout.split);
    EXPECT_EQ(needs.uexpMayBeBeside, layout.split);
    EXPECT_EQ(needs.exportDataEnd, p.bulkDataStartOffset);  // the builder puts bulk data there
    EXPECT_EQ(needs.closingTag,
              layout.legacyFileVersion == -9 ? ClosingTag::kMayBeMissing : ClosingTag::kAlways);
    if (layout.split) {
      EXPECT_EQ(needs.leastUexpSize, p.uexp.size() - plan.bulkData.size());
      EXPECT_STREQ(Name(Judge(needs, p.uexp)), "none");
    } else {
      EXPECT_EQ(needs.leastUexpSize, 0u);
      EXPECT_STREQ(Name(Judge(needs, someUexp.uexp)), "not needed");
      EXPECT_STREQ(Name(Judge(needs, Bytes())), "not needed");
    }
  }
}

Bytes WithoutLast(Bytes b, size_t n) {
  b.resize(b.size() - n);
  return b;
}
Bytes LastByteChanged(Bytes b) {
  b.back() = static_cast<char>(b.back() ^ 1);
  return b;
}
Bytes Appended(Bytes b, const Bytes& more) {
  b.insert(b.end(), more.begin(), more.end());
  return b;
}

// .uexp files beside split packages of a layout that always ends it in the tag and of one that
// may leave it out.
TEST(CompanionNeeds, JudgesAUexpBySizeAndClosingTag) {
  const Bytes tag = {'\xC1', '\x83', '\x2A', '\x9E'};
  for (const char* label : {"4.27-split", "5.6-split"}) {
    const Layout& layout = vantrel_test::LayoutNamed(label);
    const bool tagged = layout.legacyFileVersion > -9;
    const RealPackage villain = vantrel_test::BuildRealPackage(
        vantrel_test::StandardPlan(layout, "Chars", "Villain", 3, 5));
    const RealPackage hero =
        vantrel_test::BuildRealPackage(vantrel_test::StandardPlan(layout, "Chars", "Hero", 4, 1));
    const Bytes& own = villain.uexp;
    const struct {
      const char* what;
      Bytes uexp;
      const char* problem;
    } cases[] = {
        {"its own", own, "none"},
        {"one byte short", WithoutLast(own, 1), "too short"},
        {"cut inside the last export", vantrel_test::DamagedCompanions(villain)[1].uexp,
         "too short"},
        {"empty", Bytes(), "too short"},
        {"its last byte changed", LastByteChanged(own), tagged ? "no closing tag" : "none"},
        {"with a tag behind", Appended(own, tag), "none"},
        {"its export data without the tag", tagged ? WithoutLast(own, 4) : own,
         tagged ? "too short" : "none"},
        {"four more bytes that are not the tag", Appended(own, Bytes(4, '\0')),
         tagged ? "no closing tag" : "none"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(label) + ", " + c.what);
      EXPECT_STREQ(Name(Judge(Needs(villain), c.uexp)), c.problem);
    }
    // Beside a package with more export data, a .uexp of one with less is too short.
    EXPECT_STREQ(Name(Judge(Needs(hero), villain.uexp)), "too short") << label;
  }
}

// A split package whose exports hold no data: its .uasset is its header, and what lies beside
// it is at most the closing tag. It needs no .uexp, and one of just the tag is its own.
TEST(CompanionNeeds, ASplitPackageWithoutExportDataNeedsNoUexpButMayHaveOne) {
  for (const char* label : {"4.27-split", "5.6-split"}) {
    SCOPED_TRACE(label);
    const Layout& layout = vantrel_test::LayoutNamed(label);
    PackagePlan plan = vantrel_test::StandardPlan(layout, "Chars", "Villain", 2, 5);
    for (vantrel_test::ExportPlan& e : plan.exports) e.data.clear();
    const RealPackage p = vantrel_test::BuildRealPackage(plan);
    const CompanionNeeds needs = Needs(p);
    const bool tagged = layout.legacyFileVersion > -9;
    EXPECT_FALSE(needs.uexp);
    EXPECT_TRUE(needs.uexpMayBeBeside);
    EXPECT_EQ(needs.exportDataEnd, p.uasset.size());
    EXPECT_EQ(needs.leastUexpSize, tagged ? 4u : 0u);
    EXPECT_STREQ(Name(Judge(needs, p.uexp)), "none");
    EXPECT_STREQ(Name(Judge(needs, Bytes())), tagged ? "too short" : "none");
  }
}

}  // namespace
