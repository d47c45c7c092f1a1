// Builds package files in the engine's real layouts (legacy file versions -6 .. -9, object
// versions 4.14 .. 5.6), every offset, size and name hash following from what is written, so a
// test can compare a rename's output with the package this builder writes directly.
#ifndef VANTREL_TESTKIT_REAL_PACKAGE_H
#define VANTREL_TESTKIT_REAL_PACKAGE_H

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "package_builder.h"

namespace vantrel_test {

// One engine layout of the legacy package file.
struct Layout {
  std::string label;          // "4.14", "4.14-multi", "4.15", "4.16", "4.20", "4.25", "4.27",
                              // "5.0", "5.1", "5.3", "5.6", "editor-4.27", "4.27-split", ...
  int32_t legacyFileVersion;  // -6 .. -9
  int32_t ue4Version;         // the object version whose fields are written (508, 510, 522)
  int32_t ue5Version;         // 0 for UE4 layouts, else 1000..1018
  bool cooked;                // PKG_FilterEditorOnly, unversioned (version fields written as 0)
  bool split;                 // export data goes to a companion .uexp
  // Beyond the interface the others code against:
  int32_t standardExports = 3;         // how many exports StandardPlan gives this layout
  bool unversionedProperties = false;  // PKG_UnversionedProperties (UE5 cooks); from UE5 1010 an
                                       // export record without it carries the script offsets
  bool bulkData = false;               // StandardPlan gives the package a bulk payload
};

// The layouts the tests go over: cooked 4.14 (one export and several), 4.15, 4.16-4.26 (each
// distinct field layout once), 4.27, 5.0, 5.1, 5.2-5.5, 5.6+, an editor 4.x package with custom
// versions and a thumbnail table, and a split package (.uasset + .uexp); beyond that 4.13 (LFV -6),
// editor 4.20 and 4.25, a 5.6 split package and packages with bulk data.
const std::vector<Layout>& Layouts();
const Layout& LayoutNamed(const std::string& label);

struct ExportPlan {
  int32_t objectName;  // index into names
  int32_t classIndex;  // object index (negative: import -1-i)
  Bytes data;          // the export's serialised bytes (SerialSize = data.size())
  // Object indices this export needs created before it is (the preload dependencies, object
  // version 507 and later); their total is the summary's PreloadDependencyCount (-1 when none).
  std::vector<int32_t> preloadDependencies = {};
};
struct ImportPlan {
  int32_t classPackage, className, objectName;  // name indices
  int32_t outerIndex;
  int32_t packageName = -1;  // editor, object version 520 and later; -1: the "None" name
};

// Editor packages only.
struct ThumbnailPlan {
  std::string className, objectPath;  // object path without the package name
  Bytes data;                         // the thumbnail's bytes, written as they are
  bool hasData = true;                // false: the entry's offset is 0 (none), no data written
};
struct AssetPlan {
  std::string objectPath, className;                      // /Game/Chars/Hero.Hero, StaticMesh
  std::vector<std::pair<std::string, std::string>> tags;  // key, value
};

struct PackagePlan {
  Layout layout;
  std::string packageName;         // UE5: the summary's PackageName (/Game/Chars/Hero);
                                   // UE4: ignored, FolderName is "None"
  std::vector<std::string> names;  // the whole name map, in this order (the builder never sorts);
                                   // UTF-8, a name that is not pure ASCII is written as UTF-16
  std::vector<ImportPlan> imports;
  std::vector<ExportPlan> exports;  // at least one
  // Soft package references: name indices (written as FNames from object version 514, before as
  // FStrings of the names' texts).
  std::vector<int32_t> softPackageReferences;
  // Searchable names (object version 510 and later): an object index and the name indices.
  std::vector<std::pair<int32_t, std::vector<int32_t>>> searchableNames;
  // Editor layouts: the thumbnails (data, then the table), the asset registry's assets and, from
  // object version 521, the bytes at its DependencyDataOffset (not read by anyone). StandardPlan
  // gives one thumbnail and one asset for export 0. Cooked layouts write none of these.
  std::vector<ThumbnailPlan> thumbnails;
  // The order in which the thumbnails' data are written, as indices into thumbnails (each once);
  // empty: the table's order.
  std::vector<size_t> thumbnailDataOrder;
  std::vector<AssetPlan> assets;
  Bytes assetDependencyData;
  // Bulk data, written behind the export data (in the .uexp of a split package), where
  // BulkDataStartOffset points; from UE5 1009 a data resource table in the header describes it.
  Bytes bulkData;
  // Cooked layouts: zero bytes behind the last table, in front of TotalHeaderSize.
  uint32_t headerPadding = 0;
};

// Where the builder put things, so tests can check results without a reader.
struct RealPackage {
  Bytes uasset;             // the .uasset (whole file for a single-file package)
  Bytes uexp;               // the .uexp (empty unless layout.split)
  uint32_t packageNamePos;  // UE5: the summary PackageName's length field; else 0
  uint32_t nameOffset;
  std::vector<uint32_t> nameEntries;  // position of each name entry's length field
  uint32_t totalHeaderSize;
  std::vector<uint64_t> serialOffsets;  // each export's SerialOffset
  // Beyond the interface the others code against:
  Layout layout;  // the layout it was built in
  struct Field {
    std::string name;  // "TotalHeaderSize", "ExportOffset", "SerialOffset[2]", ...
    uint32_t pos;      // position of the field in the .uasset
    uint32_t size;     // 4 or 8
  };
  // Every absolute file offset that a rename must move (values other than 0 and -1), in file
  // order: summary offsets, export SerialOffsets, thumbnail offsets, DependencyDataOffset.
  std::vector<Field> offsets;
  // The summary's counts (names, imports, exports, soft references, generations, preload
  // dependencies, ...), in file order.
  std::vector<Field> counts;
  // The tables of the header in file order, each [start, end).
  struct Table {
    std::string name;
    uint32_t start, end;
  };
  std::vector<Table> tables;
  uint64_t bulkDataStartOffset;  // counts over both files for a split package
};

RealPackage BuildRealPackage(const PackagePlan& plan);

// A ready plan: a package /Game/<folder>/<base> with names [package path, ..., base, ...],
// exportCount exports whose data is seeded by `seed` (different seeds: different content).
PackagePlan StandardPlan(const Layout& layout, const std::string& folder, const std::string& base,
                         int exportCount, uint32_t seed);

// The content package under the identity package's identity: the package path entry and the
// object name entry of the name map, and (UE5) the summary's PackageName. Both must come from
// StandardPlan.
PackagePlan RenamedStandardPlan(const PackagePlan& identity, const PackagePlan& content);

// Writes <folder>/<base>.uasset (+ .uexp when split); returns the .uasset's path.
std::string WriteRealPackage(const std::string& folder, const std::string& base,
                             const RealPackage& package);

}  // namespace vantrel_test

#endif
