// Writes the bundled sample packages (testkit/bundled_samples.h) into a folder, samples/ by
// default: Hero.uasset and Villain.uasset, and split/ with their .uexp files.
#include <stdio.h>

#include <string>

#include "bundled_samples.h"

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "samples";
  for (const vantrel_test::BundledSample& s : vantrel_test::BundledSamples()) {
    const std::string into = s.folder.empty() ? folder : folder + "/" + s.folder;
    const std::string path = vantrel_test::WriteRealPackage(into, s.base, s.package);
    FILE* check = fopen(path.c_str(), "rb");
    if (!check) {
      fprintf(stderr, "make_samples: cannot write %s\n", path.c_str());
      return 1;
    }
    fclose(check);
  }
  return 0;
}
