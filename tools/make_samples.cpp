// Writes the bundled sample packages with the testkit's real-layout builder:
//   samples/Hero.uasset, samples/Villain.uasset: cooked 4.14 packages with four exports each;
//   samples/split/Hero.uasset + .uexp, samples/split/Villain.uasset + .uexp: cooked 4.27
//   packages whose export data lies in the .uexp.
// The two names differ in length, so renaming one into the other moves the header's offsets;
// the export data differs between the two.
#include <stdio.h>

#include <string>

#include "real_package.h"

namespace {

bool WriteSample(const std::string& folder, const std::string& layout, const std::string& base,
                 uint32_t seed) {
  using namespace vantrel_test;
  const Layout& l = LayoutNamed(layout);
  const RealPackage package = BuildRealPackage(StandardSpec(l, "Characters", base, 4, seed));
  const std::string path = WriteRealPackage(folder, base, package);
  FILE* check = fopen(path.c_str(), "rb");
  if (!check) {
    fprintf(stderr, "make_samples: cannot write %s\n", path.c_str());
    return false;
  }
  fclose(check);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "samples";
  return WriteSample(folder, "4.14", "Hero", 1) && WriteSample(folder, "4.14", "Villain", 2) &&
                 WriteSample(folder + "/split", "4.27-split", "Hero", 1) &&
                 WriteSample(folder + "/split", "4.27-split", "Villain", 2)
             ? 0
             : 1;
}
