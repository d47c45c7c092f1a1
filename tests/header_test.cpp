// The package header reader on packages the testkit builds in the engine's real layouts: which
// layouts fit, and the fields it reports, checked against where the builder put them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/header.h"
#include "package_builder.h"
#include "real_package.h"

namespace {

using vantrel::PackageHeader;
using vantrel::ReadPackageHeader;
using vantrel_test::Bytes;
using vantrel_test::Layout;
using vantrel_test::RealPackage;

PackageHeader Read(const Bytes& bytes) {
  PackageHeader header;
  ReadPackageHeader(bytes.data(), static_cast<uint32_t>(bytes.size()), &header);
  return header;
}

std::string Describe(const PackageHeader& h) {
  std::string s = h.recognised ? "recognised" : std::string("not recognised: ") + h.problem.what +
                                                    " at " + std::to_string(h.problem.at);
  for (const vantrel::LayoutRange& r : h.layouts) {
    s += " [" + std::to_string(r.ue4Min) + "-" + std::to_string(r.ue4Max) + " " +
         std::to_string(r.ue5Min) + "-" + std::to_string(r.ue5Max) + (r.scriptOffsets ? " script" : "") + "]";
  }
  return s;
}

TEST(HeaderReader, RecognisesEveryBuiltLayoutAndReportsWhereTheBuilderPutThings) {
  for (const Layout& layout : vantrel_test::Layouts()) {
    SCOPED_TRACE(layout.label);
    const RealPackage p = vantrel_test::BuildRealPackage(
        vantrel_test::StandardSpec(layout, "Chars", "Hero", layout.standardExports, 7));
    const PackageHeader h = Read(p.uasset);
    ASSERT_TRUE(h.recognised) << Describe(h);
    EXPECT_EQ(h.legacyFileVersion, layout.legacyFileVersion);
    EXPECT_EQ(h.cooked, layout.cooked);
    EXPECT_EQ(h.versioned, !layout.cooked);
    EXPECT_EQ(h.packageNameAt, p.packageNamePos);
    EXPECT_EQ(h.nameOffset, p.nameOffset);
    EXPECT_EQ(h.nameEntries, p.nameEntries);
    EXPECT_EQ(static_cast<uint32_t>(h.totalHeaderSize), p.totalHeaderSize);
    ASSERT_EQ(h.exports.size(), p.serialOffsets.size());
    for (size_t i = 0; i < h.exports.size(); ++i) {
      EXPECT_EQ(static_cast<uint64_t>(h.exports[i].serialOffset), p.serialOffsets[i]);
    }
    // The offsets that hold a table's position (not 0 or -1), in file order.
    std::vector<std::pair<uint32_t, uint32_t>> read, built;
    for (const vantrel::OffsetField& f : h.offsets) {
      if (f.value != 0 && f.value != -1) read.push_back({f.at, f.width});
    }
    for (const RealPackage::Field& f : p.offsets) built.push_back({f.pos, f.size});
    EXPECT_EQ(read, built);
    // The layout the builder wrote is among those that fit.
    bool covered = false;
    for (const vantrel::LayoutRange& r : h.layouts) {
      covered = covered || (r.ue4Min <= layout.ue4Version && layout.ue4Version <= r.ue4Max &&
                            r.ue5Min <= layout.ue5Version && layout.ue5Version <= r.ue5Max);
    }
    EXPECT_TRUE(covered) << Describe(h);
    printf("%-12s %s\n", layout.label.c_str(), Describe(h).c_str());
  }
}

}  // namespace
