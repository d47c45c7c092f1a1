// Seeds of the header target: a package of every layout the builder writes, cut inside its
// summary and inside its tables, the builder's ambiguous packages, and a package of the
// fixed-position builder.
#include <string>
#include <vector>

#include "../common/seeds.h"
#include "damaged_package.h"
#include "package_builder.h"
#include "real_package.h"

namespace vantrel_fuzz {

std::vector<Seed> HeaderSeeds() {
  std::vector<Seed> seeds;
  for (const vantrel_test::Layout& layout : vantrel_test::Layouts()) {
    const vantrel_test::RealPackage p = vantrel_test::BuildRealPackage(
        vantrel_test::StandardPlan(layout, "Chars", "Hero", layout.standardExports, 7));
    seeds.push_back({"layout-" + layout.label, p.uasset});
    seeds.push_back(
        {"layout-" + layout.label + "-cut-in-names", Slice(p.uasset, 0, p.nameOffset + 20)});
    seeds.push_back({"layout-" + layout.label + "-cut-in-tables",
                     Slice(p.uasset, 0, (p.nameEntries.back() + p.totalHeaderSize) / 2)});
  }
  for (bool disagree : {false, true}) {
    seeds.push_back(
        {disagree ? "ambiguous-offsets-disagree" : "ambiguous-offsets-agree",
         vantrel_test::BuildAmbiguousPackage("Chars", "Hero", disagree).package.uasset});
  }
  seeds.push_back(
      {"fixed-position-package", vantrel_test::BuildPackage({"/Game/Hero", "Hero"}).bytes});
  return seeds;
}

}  // namespace vantrel_fuzz
