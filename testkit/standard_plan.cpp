// The ready-made package plans: a static mesh with its collision objects, under names that the
// engine would give them.
#include <algorithm>
#include <stdexcept>

#include "plan_parts.h"
#include "real_package.h"

namespace vantrel_test {

namespace {

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return CompareIgnoringCase(a, b) < 0;
}

// Takes the first exact, case-sensitive match. A name missing from the map throws, so a plan
// cannot carry a wrong index.
int32_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int32_t>(i);
  }
  throw std::logic_error("no name " + name);
}

// Without a slash rfind gives npos, and npos + 1 is 0, so the whole string comes back.
std::string BaseOf(const std::string& packageName) {
  return packageName.substr(packageName.rfind('/') + 1);
}

}  // namespace

PackagePlan StandardPlan(const Layout& layout, const std::string& folder, const std::string& base,
                         int exportCount, uint32_t seed) {
  if (exportCount < 1) throw std::invalid_argument("a package needs an export");
  PackagePlan plan;
  plan.layout = layout;
  plan.packageName = "/Game/" + folder + "/" + base;

  // Export i: its object name and class.
  static const char* const kParts[][2] = {{"BodySetup", "BodySetup"},
                                          {"NavCollision", "NavCollision"}};
  std::vector<std::pair<std::string, std::string>> objects = {{base, "StaticMesh"}};
  for (int e = 1; e < exportCount; ++e) {
    // Exports 1 and 2 take kParts[0] and kParts[1]; export 3 becomes Socket1, export 4 Socket2.
    if (e <= 2) {
      objects.push_back({kParts[e - 1][0], kParts[e - 1][1]});
    } else {
      objects.push_back({"Socket" + std::to_string(e - 2), "StaticMeshSocket"});
    }
  }

  const std::string softReference = "/Game/Shared/Palette";
  std::vector<std::string> names = {
      plan.packageName, "/Script/CoreUObject", "/Script/Engine", "Class", "None", "Package"};
  // The same condition guards softPackageReferences below. If the two differed, IndexOf would
  // throw there.
  if (layout.ue4Version >= 384) names.push_back(softReference);
  for (const auto& o : objects) {
    // A text enters the map once: BodySetup is both an object name and a class, and one entry
    // serves both.
    if (std::find(names.begin(), names.end(), o.first) == names.end()) names.push_back(o.first);
    if (std::find(names.begin(), names.end(), o.second) == names.end()) names.push_back(o.second);
  }
  // UE4 cooks sort the name map ignoring case; editor saves and UE5 cooks keep the order in
  // which the names were met (the package path, then the object names, then the rest).
  if (layout.cooked && layout.ue5Version == 0) {
    std::sort(names.begin(), names.end(), LessIgnoringCase);
  }
  plan.names = names;

  // Indices are looked up only after the sort, which moves the entries.
  const int32_t coreUObject = IndexOf(names, "/Script/CoreUObject");
  const int32_t classIndex = IndexOf(names, "Class");
  // Import 0 is the /Script/Engine package. The classes follow from import 1 on, with outer -1,
  // which is import 0.
  plan.imports.push_back(
      {coreUObject, IndexOf(names, "Package"), IndexOf(names, "/Script/Engine"), 0});
  std::vector<std::string> classes;
  for (const auto& o : objects) {
    if (std::find(classes.begin(), classes.end(), o.second) == classes.end()) {
      classes.push_back(o.second);
      plan.imports.push_back({coreUObject, classIndex, IndexOf(names, o.second), -1});
    }
  }
  for (int e = 0; e < exportCount; ++e) {
    const auto& o = objects[static_cast<size_t>(e)];
    // Class k is import 1 + k, and import n has object index -1 - n, hence -2 - k: StaticMesh (k =
    // 0) is -2, BodySetup (k = 1) is -3.
    const int32_t cls =
        -2 -
        static_cast<int32_t>(std::find(classes.begin(), classes.end(), o.second) - classes.begin());
    ExportPlan x{IndexOf(names, o.first), cls, SeededExportData(seed, e)};
    // Cooks record what each export needs loaded first: here its class.
    if (layout.cooked) x.preloadDependencies = {cls};
    plan.exports.push_back(x);
  }
  if (layout.ue4Version >= 384) plan.softPackageReferences = {IndexOf(names, softReference)};

  if (layout.bulkData) {  // e.g. a texture's mips
    // The bytes stay within 0x80..0xFF and start at a place the seed picks: seed 1 gives 0x81 up
    // to 0xC0.
    for (uint32_t i = 0; i < 64; ++i)
      plan.bulkData.push_back(static_cast<char>(0x80 + (seed + i) % 0x80));
  }
  if (!layout.cooked) {
    plan.searchableNames = {{1, {IndexOf(names, "StaticMesh")}}};
    Bytes image;
    for (int i = 0; i < 24; ++i) image.push_back(static_cast<char>(i % 3 == 0 ? 0 : 0x80 + i));
    plan.thumbnails = {{"StaticMesh", base, image}};
    plan.assets = {
        {plan.packageName + "." + base, "StaticMesh", {{"Triangles", "12"}, {"LODs", "1"}}}};
    plan.assetDependencyData = Bytes(8, '\0');
  }
  return plan;
}

// Entries are replaced where they stand and not sorted again, so the content's indices into the
// name map stay valid. A Villain plan sorted for a UE4 cook has its object name last; renamed to
// Hero, that entry is still last.
PackagePlan RenamedStandardPlan(const PackagePlan& identity, const PackagePlan& content) {
  PackagePlan renamed = content;
  const std::string base = BaseOf(content.packageName), newBase = BaseOf(identity.packageName);
  // Whole entries are compared, so a name that merely contains the base is left alone.
  for (std::string& name : renamed.names) {
    if (name == content.packageName) {
      name = identity.packageName;
    } else if (name == base) {
      name = newBase;
    }
  }
  // UE4 layouts keep the content's packageName, which the builder ignores for them.
  if (content.layout.ue5Version) renamed.packageName = identity.packageName;
  return renamed;
}

}  // namespace vantrel_test
