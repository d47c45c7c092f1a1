// Writes the bundled sample packages (samples/Hero.uasset, samples/Villain.uasset) with the
// testkit's builder. Their names differ in length, so renaming one into the other moves the
// header's offsets.
#include <stdio.h>

#include <fstream>
#include <string>

#include "package_builder.h"

namespace {

bool Write(const std::string& path, const vantrel_test::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

vantrel_test::Bytes Sample(const std::string& name) {
  return vantrel_test::BuildPackage({"/Game/Characters/" + name, name, "/Script/CoreUObject",
                                     "/Script/Engine", "Class", "Package", "SkeletalMesh", "None"},
                                    4096)
      .bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "samples";
  for (const char* name : {"Hero", "Villain"}) {
    if (!Write(folder + "/" + name + ".uasset", Sample(name))) {
      fprintf(stderr, "make_samples: cannot write %s/%s.uasset\n", folder.c_str(), name);
      return 1;
    }
  }
  return 0;
}
