/*
 * Builds the sample packages from standard plans, a Hero and a Villain for each layout.
 */
#include "bundled_samples.h"

namespace vantrel_test {

std::vector<BundledSample> BundledSamples() {
  std::vector<BundledSample> samples;
  const struct {
    const char* folder;
    const char* layout;
  } kinds[] = {{"", "4.14"}, {"split", "4.27-split"}};
  for (const auto& kind : kinds) {
    const Layout& layout = LayoutNamed(kind.layout);
    // The seed restarts for each layout, so Hero gets 1 and Villain 2 in both folders.
    uint32_t seed = 1;
    for (const char* base : {"Hero", "Villain"}) {
      samples.push_back({kind.folder, base,
                         BuildRealPackage(StandardPlan(layout, "Characters", base, 4, seed++))});
    }
  }
  return samples;
}

}  // namespace vantrel_test
