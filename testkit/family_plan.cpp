// The package families: each is drafted with names as templates ({path}, {N}, {content},
// {parentPath}, {parent}), laid out in an order that depends on the templates alone, then
// expanded with the identity's texts.
#include "family_plan.h"

#include <algorithm>
#include <stdexcept>

#include "plan_parts.h"

namespace vantrel_test {

namespace {

// The texts the templates' placeholders stand for.
struct Words {
  std::string path, base, content, parentPath, parent;
};

// Replaces the placeholders one kind after another: with base Hero, "Default__{N}_C" becomes
// "Default__Hero_C". Text without placeholders comes back unchanged.
std::string Expand(std::string text, const Words& words) {
  const std::pair<const char*, const std::string*> slots[] = {{"{path}", &words.path},
                                                              {"{N}", &words.base},
                                                              {"{content}", &words.content},
                                                              {"{parentPath}", &words.parentPath},
                                                              {"{parent}", &words.parent}};
  for (const auto& slot : slots) {
    const std::string key = slot.first;
    // The search resumes behind the inserted text, so a value that contains its own placeholder
    // cannot loop forever.
    for (size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + slot.second->size())) {
      text.replace(at, key.size(), *slot.second);
    }
  }
  return text;
}

// The fixed words a UE4 cook's name map is sorted by, in place of the identity's parts.
const Words kSortWords = {"/Game/Folder/Q", "Q", "Q", "/Game/Parent/R", "R"};

// The three names are templates. outerIndex is an object index: 0 for no outer, negative for an
// import.
struct ImportDraft {
  std::string classPackage, className, objectName;
  int32_t outerIndex;
};
// classIndex is negative for an imported class and positive for a class exported by the same
// package.
struct ExportDraft {
  std::string objectName;
  int32_t classIndex;
};

// A family's package before its names are placed: templates throughout.
struct Draft {
  std::vector<ImportDraft> imports;
  std::vector<ExportDraft> exports;
  std::vector<std::string> extraNames;  // names only export data uses
  std::vector<std::pair<std::string, std::string>> assetTags;

  // Object index of the new import.
  int32_t Import(const std::string& classPackage, const std::string& className, int32_t outer,
                 const std::string& objectName) {
    imports.push_back({classPackage, className, objectName, outer});
    // The size after the push, negated: the first import is -1, the second -2. Import i of the
    // vector therefore has index -1 - i, which FamilyPlan uses to get back to the draft.
    return -static_cast<int32_t>(imports.size());
  }
  int32_t PackageImport(const std::string& path) {
    return Import("/Script/CoreUObject", "Package", 0, path);
  }
  int32_t ClassImport(int32_t scriptPackage, const std::string& className) {
    return Import("/Script/CoreUObject", "Class", scriptPackage, className);
  }
  // Object index of the new export.
  int32_t Export(const std::string& objectName, int32_t classIndex) {
    exports.push_back({objectName, classIndex});
    // Counts from 1, so 0 stays free to mean no object.
    return static_cast<int32_t>(exports.size());
  }
};

// Builds the templates of one family. The order of the calls fixes the object indexes, and
// /Script/Engine is import -1 in every family. An index has to be obtained before it can serve as
// an outer or a class, so packages come before their classes and classes before their exports.
Draft DraftOf(Family family) {
  Draft d;
  const int32_t engine = d.PackageImport("/Script/Engine");
  switch (family) {
    case Family::kBlueprint: {
      const int32_t core = d.PackageImport("/Script/CoreUObject");
      const int32_t blueprint = d.ClassImport(engine, "Blueprint");
      const int32_t generated = d.ClassImport(engine, "BlueprintGeneratedClass");
      const int32_t function = d.ClassImport(core, "Function");
      const int32_t box = d.ClassImport(engine, "BoxComponent");
      d.Export("{N}", blueprint);
      // Kept because the default object below needs it as its class: this is the second export, so
      // the index is 2, a positive one.
      const int32_t cls = d.Export("{N}_C", generated);
      d.Export("Default__{N}_C", cls);  // the class default object: an instance of N_C
      d.Export("SKEL_{N}_C", generated);
      d.Export("ExecuteUbergraph_{N}", function);
      d.Export("{content}Box", box);
      d.assetTags = {{"NativeParentClass", "/Script/Engine.Actor"}, {"IsDataOnly", "False"}};
      break;
    }
    case Family::kUserEnum:
      // The class import is made while the argument is evaluated, so it exists before the export
      // that refers to it.
      d.Export("{N}", d.ClassImport(engine, "UserDefinedEnum"));
      d.extraNames = {"{N}::NewEnumerator0", "{N}::NewEnumerator1", "{N}::{N}_MAX"};
      d.assetTags = {{"Enumerators", "2"}};
      break;
    case Family::kMaterialInstance: {
      d.Export("{N}", d.ClassImport(engine, "MaterialInstanceConstant"));
      const int32_t parent = d.PackageImport("{parentPath}");
      // The package import made just before is the outer, which ties the parent object to the
      // parent's path and not to /Script/Engine.
      d.Import("/Script/Engine", "Material", parent, "{parent}");
      d.assetTags = {{"ScalarParameters", "1"}};
      break;
    }
    case Family::kForeignSameName: {
      d.Export("{N}", d.ClassImport(engine, "Material"));
      d.ClassImport(engine, "Texture2D");
      const int32_t other = d.PackageImport("/Game/Other/{N}");
      // The same template as the export's name, so both share a single name map entry.
      d.Import("/Script/Engine", "Texture2D", other, "{N}");
      d.assetTags = {{"ShadingModel", "DefaultLit"}};
      break;
    }
    case Family::kTwoLongNames: {
      const int32_t dataAsset = d.ClassImport(engine, "DataAsset");
      d.Export("{N}", dataAsset);
      const int32_t codex = d.PackageImport("/Game/Codex/{content}_CodexEntry");
      d.Import("/Script/Engine", "DataAsset", codex, "{content}_CodexEntry");
      d.assetTags = {{"RowCount", "4"}};
      break;
    }
  }
  return d;
}

// Compares templates exactly, case included. Names that collide only after expansion, or only
// ignoring case, are caught later in FamilyPlan.
void AddOnce(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// Gives the position of a template in the name map. A missing one throws, since it means that a
// name was used without being collected first.
int32_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int32_t>(i);
  }
  throw std::logic_error("no name " + name);
}

}  // namespace

const std::vector<Family>& Families() {
  static const std::vector<Family> families = {Family::kBlueprint, Family::kUserEnum,
                                               Family::kMaterialInstance, Family::kForeignSameName,
                                               Family::kTwoLongNames};
  return families;
}

const char* FamilyLabel(Family family) {
  switch (family) {
    case Family::kBlueprint: return "blueprint";
    case Family::kUserEnum: return "user-enum";
    case Family::kMaterialInstance: return "material-instance";
    case Family::kForeignSameName: return "foreign-same-name";
    case Family::kTwoLongNames: return "two-long-names";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

std::string PackagePath(const Identity& identity) {
  return "/Game/" + identity.folder + "/" + identity.base;
}

// Collects the templates, orders them, and only then expands them, so identity texts cannot
// influence the order. Imports, exports and references are stored as positions in the template
// list, which stay valid because names are expanded one for one in the same order.
PackagePlan FamilyPlan(const Layout& layout, Family family, const Identity& identity, uint32_t seed,
                       const Identity& parent, const FamilyOptions& options) {
  const Draft d = DraftOf(family);
  // contentBase reaches only {content}; the path, {N} and the editor strings keep following the
  // identity.
  const Words words = {PackagePath(identity), identity.base,
                       options.contentBase.empty() ? identity.base : options.contentBase,
                       PackagePath(parent), parent.base};
  const bool ue4Cook = layout.cooked && layout.ue5Version == 0;
  const std::string softReference = "/Game/Shared/Palette";

  // The names as they are met: the path, the export names, the names only export data uses,
  // then the imports' names and the rest.
  std::vector<std::string> templates;
  if (layout.ue5Version == 0 || options.pathTwin) templates.push_back("{path}");
  for (const ExportDraft& e : d.exports) AddOnce(templates, e.objectName);
  for (const std::string& n : d.extraNames) AddOnce(templates, n);
  for (const ImportDraft& i : d.imports) {
    AddOnce(templates, i.classPackage);
    AddOnce(templates, i.className);
    AddOnce(templates, i.objectName);
  }
  AddOnce(templates, "None");
  if (layout.ue4Version >= 384) AddOnce(templates, softReference);
  if (ue4Cook) {
    // Sorted by the fixed-word forms, so the order is the same under every identity.
    std::sort(templates.begin(), templates.end(), [](const std::string& a, const std::string& b) {
      // For example, "{N}_C" is compared as "Q_C" whatever the base is. Templates whose forms
      // compare equal are ordered by their raw text, because std::sort does not keep the order of
      // equal elements.
      const int c = CompareIgnoringCase(Expand(a, kSortWords), Expand(b, kSortWords));
      return c != 0 ? c < 0 : a < b;
    });
  }

  PackagePlan plan;
  plan.layout = layout;
  plan.packageName = words.path;
  // One name for each template, in order: plan.names[i] is the expansion of templates[i].
  for (const std::string& t : templates) plan.names.push_back(Expand(t, words));
  for (size_t i = 0; i < plan.names.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      // AddOnce saw only templates, so different ones may still expand alike. Under /Game/Other
      // with base Rock, "{path}" and "/Game/Other/{N}" both give /Game/Other/Rock.
      if (CompareIgnoringCase(plan.names[i], plan.names[j]) == 0) {
        throw std::invalid_argument("two names equal ignoring case: " + plan.names[i]);
      }
    }
  }

  for (const ImportDraft& i : d.imports) {
    // Looked up by template, not by expanded text, because that is what the draft holds.
    plan.imports.push_back({IndexOf(templates, i.classPackage), IndexOf(templates, i.className),
                            IndexOf(templates, i.objectName), i.outerIndex});
  }
  for (size_t e = 0; e < d.exports.size(); ++e) {
    const ExportDraft& x = d.exports[e];
    // The export's position goes in with the seed.
    ExportPlan p{IndexOf(templates, x.objectName), x.classIndex,
                 SeededExportData(seed, static_cast<int>(e))};
    // Cooks record what each export needs loaded first: here its class.
    if (layout.cooked) p.preloadDependencies = {x.classIndex};
    plan.exports.push_back(p);
  }
  // Has the same version condition as the name's collection above; without the name in the list,
  // IndexOf would throw.
  if (layout.ue4Version >= 384) plan.softPackageReferences = {IndexOf(templates, softReference)};

  if (layout.bulkData) {
    for (uint32_t i = 0; i < 64; ++i) {
      // Stays within 0x80 to 0xFF and wraps: with seed 100, byte 27 is 0xFF and byte 28 is 0x80
      // again.
      plan.bulkData.push_back(static_cast<char>(0x80 + (seed + i) % 0x80));
    }
  }
  if (!layout.cooked) {
    // Export 0 is the asset; its class is a class import.
    const ImportDraft& cls = d.imports[static_cast<size_t>(-1 - d.exports[0].classIndex)];
    plan.searchableNames = {{1, {IndexOf(templates, cls.objectName)}}};
    Bytes image;
    // Every third byte is zero and the others run from 0x81 to 0x97, so the image holds no ASCII
    // text.
    for (int i = 0; i < 24; ++i) image.push_back(static_cast<char>(i % 3 == 0 ? 0 : 0x80 + i));
    // The class name is used unexpanded here and in the asset entry, which works because no
    // family's asset class contains a placeholder.
    plan.thumbnails = {{cls.objectName, identity.base, image}};
    plan.assets = {{words.path + "." + identity.base, cls.objectName, d.assetTags}};
    plan.assetDependencyData = Bytes(8, '\0');
  }
  return plan;
}

}  // namespace vantrel_test
