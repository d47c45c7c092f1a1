// The sample packages bundled in samples/, as the builder writes them.
#ifndef VANTREL_TESTKIT_BUNDLED_SAMPLES_H
#define VANTREL_TESTKIT_BUNDLED_SAMPLES_H

#include <string>
#include <vector>

#include "real_package.h"

namespace vantrel_test {

struct BundledSample {
  std::string folder;  // inside samples/: "" or "split"
  std::string base;    // Hero, Villain
  RealPackage package;
};

// samples/Hero.uasset and samples/Villain.uasset: cooked 4.14 packages with four exports each;
// samples/split/Hero and Villain: cooked 4.27 packages with their export data in .uexp files.
// The names differ in length and the export data differs between the two.
std::vector<BundledSample> BundledSamples();

}  // namespace vantrel_test

#endif
