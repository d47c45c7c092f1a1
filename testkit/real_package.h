// Builds package files in the engine's real layouts (legacy file versions -6 .. -9, object
// versions 4.14 .. 5.6), every offset, size and name hash following from what is written, so a
// test can compare a rename's output with the package this builder writes directly.
#ifndef VANTREL_TESTKIT_REAL_PACKAGE_H
#define VANTREL_TESTKIT_REAL_PACKAGE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "package_builder.h"

namespace vantrel_test {

// One engine layout of the legacy package file.
struct Layout {
  std::string label;          // "4.14", "4.14-multi", "4.15", "4.16", "4.20", "4.25", "4.27",
                              // "5.0", "5.1", "5.3", "5.6", "editor-4.27", "4.27-split", ...
  int32_t legacyFileVersion;  // -6 .. -9
  int32_t ue4Version;         // the object version whose fields are written (e.g. 508, 510, 513, 522)
  int32_t ue5Version;         // 0 for UE4 layouts, else 1000..1018
  bool cooked;                // PKG_FilterEditorOnly, unversioned (version fields written as 0)
  bool split;                 // export data goes to a companion .uexp
};

// The layouts the tests go over: cooked 4.14 (one export and several), 4.15, 4.16-4.26 (each
// distinct field layout once), 4.27, 5.0, 5.1, 5.2-5.5, 5.6+, an editor 4.x package with custom
// versions and a thumbnail table, and a split package (.uasset + .uexp).
const std::vector<Layout>& Layouts();
const Layout& LayoutNamed(const std::string& label);

struct ExportSpec {
  int32_t objectName;  // index into names
  int32_t classIndex;  // object index (negative: import -1-i)
  Bytes data;          // the export's serialised bytes (SerialSize = data.size())
};
struct ImportSpec {
  int32_t classPackage, className, objectName;  // name indices
  int32_t outerIndex;
};

struct PackageSpec {
  Layout layout;
  std::string packageName;         // UE5: the summary's PackageName (/Game/Chars/Hero);
                                   // UE4: ignored, FolderName is "None"
  std::vector<std::string> names;  // the whole name map, in this order (the builder never sorts)
  std::vector<ImportSpec> imports;
  std::vector<ExportSpec> exports;  // at least one
  // Editor layouts: thumbnails are written for each export (class, object path, data).
};

// Where the builder put things, so tests can check results without a reader.
struct RealPackage {
  Bytes uasset;                         // the .uasset (whole file for a single-file package)
  Bytes uexp;                           // the .uexp (empty unless layout.split)
  uint32_t packageNamePos;              // UE5: the summary PackageName's length field; else 0
  uint32_t nameOffset;
  std::vector<uint32_t> nameEntries;    // position of each name entry's length field
  uint32_t totalHeaderSize;
  std::vector<uint64_t> serialOffsets;  // each export's SerialOffset
};

RealPackage BuildRealPackage(const PackageSpec& spec);

// A ready spec: a package /Game/<folder>/<base> with names [package path, ..., base, ...],
// exportCount exports whose data is seeded by `seed` (different seeds: different content).
PackageSpec StandardSpec(const Layout& layout, const std::string& folder, const std::string& base,
                         int exportCount, uint32_t seed);

// Writes <folder>/<base>.uasset (+ .uexp when split); returns the .uasset's path.
std::string WriteRealPackage(const std::string& folder, const std::string& base,
                             const RealPackage& package);

}  // namespace vantrel_test

#endif
