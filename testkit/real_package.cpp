#include "real_package.h"

#include <fstream>
#include <stdexcept>

namespace vantrel_test {

const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> layouts = {
      {"4.14", -7, 508, 0, true, false},
  };
  return layouts;
}

const Layout& LayoutNamed(const std::string& label) {
  for (const Layout& layout : Layouts()) {
    if (layout.label == label) return layout;
  }
  throw std::invalid_argument("no layout " + label);
}

RealPackage BuildRealPackage(const PackageSpec& spec) {
  RealPackage package{};
  (void)spec;
  return package;
}

PackageSpec StandardSpec(const Layout& layout, const std::string& folder, const std::string& base,
                         int exportCount, uint32_t seed) {
  PackageSpec spec;
  spec.layout = layout;
  spec.packageName = "/Game/" + folder + "/" + base;
  (void)exportCount;
  (void)seed;
  return spec;
}

std::string WriteRealPackage(const std::string& folder, const std::string& base,
                             const RealPackage& package) {
  const std::string path = folder + "/" + base + ".uasset";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(package.uasset.data(), static_cast<std::streamsize>(package.uasset.size()));
  if (!package.uexp.empty()) {
    std::ofstream(folder + "/" + base + ".uexp", std::ios::binary | std::ios::trunc)
        .write(package.uexp.data(), static_cast<std::streamsize>(package.uexp.size()));
  }
  return path;
}

}  // namespace vantrel_test
