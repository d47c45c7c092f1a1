/*
 * Serialises a PackagePlan into the bytes of a package file, with the fields that its format
 * version and its cooked or editor form call for. Layouts supplies the versions, and
 * BuildRealPackage writes summary, tables, export data and bulk data front to back through one
 * Writer. Positions not yet known are reserved with Writer::Later and filled by Writer::Set when
 * their table is reached, so the summary need not be measured beforehand. The result also records
 * where tables, counts and offsets lie, and WriteRealPackage puts it on disk as one or two files.
 */
#include "real_package.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "base/utf.h"
#include "package/name_hash.h"

namespace vantrel_test {

namespace {

constexpr uint32_t kPackageTag = 0x9E2A83C1u;
constexpr uint32_t kFilterEditorOnly = 0x80000000u;
constexpr uint32_t kUnversionedProperties = 0x2000u;
constexpr int32_t kLegacyUE3Version = 864;

// Byte patterns for the GUIDs: no letters and no zero bytes, so no name search can match them.
constexpr unsigned char kPackageGuid[16] = {0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7, 0x88,
                                            0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x90};
constexpr unsigned char kPersistentGuid[16] = {0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87, 0xF8,
                                               0xE9, 0xDA, 0xCB, 0xBC, 0xAD, 0x9E, 0x8F, 0xF0};
const char kLocalizationId[] = "4F1C9D27B3E8A05647D2C91B6E3F80A5";

// A field whose value is known only once the tables are laid out.
struct Pending {
  std::string name;
  uint32_t pos;
  uint32_t size;
  // True for a file position: BuildRealPackage then insists that it was set and lists it in
  // package.offsets unless its value is 0 or -1.
  bool isOffset;
};

// Appends little-endian fields to one buffer and remembers what has to be filled in or reported
// later. An offset reserved with Later needs a matching Set before BuildRealPackage ends, and the
// name ties the two together.
class Writer {
 public:
  Bytes bytes;

  uint32_t Pos() const { return static_cast<uint32_t>(bytes.size()); }
  void U8(unsigned char v) { bytes.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) {
    U8(static_cast<unsigned char>(v));
    U8(static_cast<unsigned char>(v >> 8));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<unsigned char>(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void I64(int64_t v) {
    // Going through uint64_t keeps the shifts independent of the sign: -1 comes out as eight 0xFF
    // bytes.
    for (int i = 0; i < 8; ++i) U8(static_cast<unsigned char>(static_cast<uint64_t>(v) >> (8 * i)));
  }
  void Raw(const unsigned char* p, size_t n) { bytes.insert(bytes.end(), p, p + n); }
  void Raw(const Bytes& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
  // ANSI FString: length with the terminator, the text, the terminator; "" is written as L = 0.
  void FString(const std::string& s) {
    if (s.empty()) {
      I32(0);
      return;
    }
    // "None" gives 5, four letters and a zero, so 9 bytes in all.
    I32(static_cast<int32_t>(s.size() + 1));
    bytes.insert(bytes.end(), s.begin(), s.end());
    U8(0);
  }
  // UTF-16 FString: minus the number of units with the terminator, the units, the terminator.
  void Utf16String(const std::u16string& units) {
    // Two units give -3 and 4 + 3 * 2 = 10 bytes; the minus sign is what tells a reader that the
    // text is UTF-16.
    I32(-static_cast<int32_t>(units.size() + 1));
    for (char16_t u : units) U16(u);
    U16(0);
  }
  // A name reference of 8 bytes: the index into the name map, then the instance number, 0 here for
  // a name without a suffix.
  void FName(int32_t index) {
    I32(index);
    I32(0);
  }

  // A placeholder, filled by Set once its value is known.
  void Later(const std::string& name, uint32_t size, bool isOffset) {
    // Names must be unique, since Set patches the first match; repeated fields therefore carry an
    // index, such as SerialSize[0].
    pending.push_back({name, Pos(), size, isOffset});
    for (uint32_t i = 0; i < size; ++i) U8(0);
  }
  // Overwrites the reserved bytes in place, so nothing behind them moves. The name and value are
  // also kept for the offset list at the end. A name that was never reserved throws, which is why
  // calls to Set sit under the same version conditions as their Later.
  void Set(const std::string& name, int64_t value) {
    for (const Pending& p : pending) {
      if (p.name != name) continue;
      for (uint32_t i = 0; i < p.size; ++i) {
        bytes[p.pos + i] = static_cast<char>(static_cast<uint64_t>(value) >> (8 * i));
      }
      values.push_back(value);
      setNames.push_back(name);
      return;
    }
    throw std::logic_error("no field " + name);
  }
  // For counts known at once: the value is written now and its position noted for package.counts.
  void Count(const std::string& name, int32_t value) {
    counts.push_back({name, Pos(), 4});
    I32(value);
  }

  std::vector<Pending> pending;
  std::vector<std::string> setNames;
  std::vector<int64_t> values;
  std::vector<RealPackage::Field> counts;
};

// The last row whose first version is reached wins, so the rows must ascend: 512 gives 15, 520
// gives 26, and anything below 508 gives 13.
int EngineMinor(int32_t ue4Version) {
  static const int32_t firsts[][2] = {{508, 14}, {510, 15}, {513, 16}, {514, 18}, {516, 20},
                                      {517, 21}, {518, 24}, {519, 26}, {522, 27}};
  int minor = 13;
  for (const auto& f : firsts) {
    if (ue4Version >= f[0]) minor = f[1];
  }
  return minor;
}

// SavedByEngineVersion / CompatibleWithEngineVersion: cooked files hold zeros and an empty
// branch (14 bytes); editor files the release.
void EngineVersion(Writer& w, const Layout& layout) {
  if (layout.cooked) {
    w.U16(0), w.U16(0), w.U16(0), w.U32(0), w.FString("");
    return;
  }
  const int major = layout.ue5Version ? 5 : 4;
  const int minor = layout.ue5Version ? 0 : EngineMinor(layout.ue4Version);
  w.U16(static_cast<uint16_t>(major));
  w.U16(static_cast<uint16_t>(minor));
  w.U16(2);
  // The changelist rises with the release: minor 27 gives 18027000.
  w.U32(18000000u + static_cast<uint32_t>(minor) * 1000u);
  w.FString("++UE" + std::to_string(major) + "+Release-" + std::to_string(major) + "." +
            std::to_string(minor));
}

// Throws for an index outside the name map, so a faulty plan fails here and not later as a broken
// package.
void CheckIndex(int32_t index, size_t size, const char* what) {
  if (index < 0 || static_cast<size_t>(index) >= size) {
    throw std::invalid_argument(std::string("name index out of range: ") + what);
  }
}

// Exact, case-sensitive search. Only editor layouts from version 520 call it, for imports without
// a package name, so other plans may do without a None entry.
int32_t NoneIndex(const PackagePlan& plan) {
  for (size_t i = 0; i < plan.names.size(); ++i) {
    if (plan.names[i] == "None") return static_cast<int32_t>(i);
  }
  throw std::invalid_argument("the name map has no None");
}

void AddTable(RealPackage& package, const std::string& name, uint32_t start, uint32_t end) {
  package.tables.push_back({name, start, end});
}

}  // namespace

// The list is built on the first call and lives as long as the program, so references into it,
// such as LayoutNamed returns, stay valid. Rows that stop before the bulk data value take that
// member's default.
const std::vector<Layout>& Layouts() {
  // label, LegacyFileVersion, UE4 version, UE5 version, cooked, split, exports, unversioned
  // properties, bulk data
  static const std::vector<Layout> layouts = {
      {"4.13", -6, 505, 0, true, false, 3, false},
      {"4.14", -7, 508, 0, true, false, 1, false},
      {"4.14-multi", -7, 508, 0, true, false, 4, false},
      {"4.15", -7, 510, 0, true, false, 3, false},
      {"4.16", -7, 513, 0, true, false, 3, false},
      {"4.18", -7, 514, 0, true, false, 3, false},
      {"4.20", -7, 516, 0, true, false, 3, false},
      {"4.25", -7, 518, 0, true, false, 3, false},
      {"4.27", -7, 522, 0, true, false, 3, false},
      {"5.0", -8, 522, 1004, true, false, 3, true},
      {"5.1", -8, 522, 1008, true, false, 3, true},
      {"5.3", -8, 522, 1009, true, false, 3, true},
      {"5.4", -8, 522, 1012, true, false, 3, true},
      {"5.5", -8, 522, 1013, true, false, 3, false},
      {"5.6", -9, 522, 1017, true, false, 3, true},
      {"editor-4.20", -7, 516, 0, false, false, 2, false},
      {"editor-4.25", -7, 518, 0, false, false, 2, false},
      {"editor-4.27", -7, 522, 0, false, false, 3, false},
      {"4.27-split", -7, 522, 0, true, true, 3, false},
      {"5.6-split", -9, 522, 1017, true, true, 3, true},
      {"4.27-bulk", -7, 522, 0, true, false, 2, false, true},
      {"5.3-bulk", -8, 522, 1009, true, false, 2, true, true},
      {"5.6-split-bulk", -9, 522, 1017, true, true, 2, true, true},
  };
  return layouts;
}

const Layout& LayoutNamed(const std::string& label) {
  for (const Layout& layout : Layouts()) {
    if (layout.label == label) return layout;
  }
  throw std::invalid_argument("no layout " + label);
}

// Writes the whole package into one buffer and, for a split layout, cuts it in two only at the
// end. The write order is the file order, so moving a block moves its table and offsets with it. A
// plan is refused with invalid_argument if, for example, it has no export, a version outside the
// supported range or a name index that CheckIndex rejects. The field order and version thresholds
// are the format itself: one wrong condition shifts the fields behind it.
RealPackage BuildRealPackage(const PackagePlan& plan) {
  const Layout& L = plan.layout;
  const int32_t v4 = L.ue4Version, v5 = L.ue5Version, lfv = L.legacyFileVersion;
  const bool cooked = L.cooked, editor = !L.cooked;
  if (plan.exports.empty()) throw std::invalid_argument("a package needs an export");
  if (v5 >= 1018) throw std::invalid_argument("import type hierarchies are not built");
  if (lfv > -6 || lfv < -9) throw std::invalid_argument("LegacyFileVersion out of range");
  const size_t nameCount = plan.names.size();
  const int32_t exportCount = static_cast<int32_t>(plan.exports.size());
  int32_t preloadTotal = 0;
  for (const ExportPlan& e : plan.exports) {
    CheckIndex(e.objectName, nameCount, "export");
    preloadTotal += static_cast<int32_t>(e.preloadDependencies.size());
  }
  if (v4 < 507) preloadTotal = 0;

  RealPackage package{};
  package.layout = L;
  Writer w;

  // The summary, field by field in file order.
  w.U32(kPackageTag);
  w.I32(lfv);
  w.I32(kLegacyUE3Version);
  // Cooked packages carry version 0 here, so a reader cannot learn the version from these fields.
  w.I32(cooked ? 0 : v4);
  // The slot depends on LegacyFileVersion and not on v5, because a value of -8 or lower is what
  // announces it to a reader.
  if (lfv <= -8) w.I32(cooked ? 0 : v5);
  w.I32(0);  // FileVersionLicenseeUE
  if (v5 >= 1016) {
    for (int i = 0; i < 20; ++i) w.U8(0);  // SavedHash
    w.Later("TotalHeaderSize", 4, true);
  }
  if (cooked) {
    w.Count("CustomVersionCount", 0);
  } else {
    // Custom versions: GUID and version of a few of the engine's serialisation streams.
    w.Count("CustomVersionCount", 3);
    for (int k = 0; k < 3; ++k) {
      // The 48 GUID bytes run from 0x81 to 0xB0, above ASCII, so a name search finds no letters
      // here; the versions are 10, 17 and 24.
      for (int i = 0; i < 16; ++i) w.U8(static_cast<unsigned char>(0x81 + 16 * k + i));
      w.I32(10 + 7 * k);
    }
  }
  if (v5 < 1016) w.Later("TotalHeaderSize", 4, true);
  if (v5) {
    package.packageNamePos = w.Pos();
    w.FString(plan.packageName);
  } else {
    w.FString("None");
  }
  uint32_t packageFlags = cooked ? kFilterEditorOnly : 0;
  if (L.unversionedProperties) packageFlags |= kUnversionedProperties;
  w.U32(packageFlags);
  w.Count("NameCount", static_cast<int32_t>(nameCount));
  w.Later("NameOffset", 4, true);
  if (v5 >= 1008) {
    w.Count("SoftObjectPathsCount", 0);
    w.Later("SoftObjectPathsOffset", 4, true);
  }
  if (editor && v4 >= 516) w.FString(kLocalizationId);
  if (v4 >= 459) {
    w.Count("GatherableTextDataCount", 0);
    if (cooked) {
      w.I32(0);
    } else {
      w.Later("GatherableTextDataOffset", 4, true);
    }
  }
  w.Count("ExportCount", exportCount);
  w.Later("ExportOffset", 4, true);
  w.Count("ImportCount", static_cast<int32_t>(plan.imports.size()));
  w.Later("ImportOffset", 4, true);
  if (v5 >= 1015) {
    w.Count("CellExportCount", 0);
    w.Later("CellExportOffset", 4, true);
    w.Count("CellImportCount", 0);
    w.Later("CellImportOffset", 4, true);
  }
  if (v5 >= 1014) w.I32(0);  // MetaDataOffset: no metadata in a cooked package
  // 4.14 and 4.15 cooks write the depends map behind the export map but leave its offset 0.
  const bool dependsOffsetZero = cooked && v4 < 511;
  if (dependsOffsetZero) {
    w.I32(0);
  } else {
    w.Later("DependsOffset", 4, true);
  }
  if (v4 >= 384) {
    w.Count("SoftPackageReferencesCount", static_cast<int32_t>(plan.softPackageReferences.size()));
    w.Later("SoftPackageReferencesOffset", 4, true);
  }
  if (v4 >= 510) w.Later("SearchableNamesOffset", 4, true);
  if (cooked) {
    w.I32(0);  // ThumbnailTableOffset
  } else {
    w.Later("ThumbnailTableOffset", 4, true);
  }
  // From 1016 on, the SavedHash near the start stands in for this GUID.
  if (v5 < 1016) w.Raw(kPackageGuid, 16);
  if (editor && v4 >= 518) {
    w.Raw(kPersistentGuid, 16);
    if (v4 <= 519) w.Raw(kPackageGuid, 16);  // OwnerPersistentGuid
  }
  w.Count("GenerationCount", 1);
  w.I32(exportCount);
  w.I32(static_cast<int32_t>(nameCount));
  if (v4 >= 336) {
    EngineVersion(w, L);
  } else {
    w.I32(0);  // EngineChangelist
  }
  if (v4 >= 444) EngineVersion(w, L);
  w.U32(0);  // CompressionFlags
  w.Count("CompressedChunkCount", 0);
  w.U32(0);  // PackageSource
  w.Count("AdditionalPackagesToCookCount", 0);
  if (lfv > -7) w.I32(0);  // NumTextureAllocations
  w.Later("AssetRegistryDataOffset", 4, true);
  w.Later("BulkDataStartOffset", 8, true);
  if (v4 >= 224) w.I32(0);  // WorldTileInfoDataOffset: not a world-composition level
  if (v4 >= 326) {
    w.Count("ChunkIDCount", 0);
  } else if (v4 >= 278) {
    w.I32(-1);  // ChunkID: none
  }
  if (v4 >= 507) {
    // Added to counts by hand, since the value goes in through Later and Set; isOffset is false,
    // so it stays out of package.offsets.
    w.counts.push_back({"PreloadDependencyCount", w.Pos(), 4});
    w.Later("PreloadDependencyCount", 4, false);
    w.Later("PreloadDependencyOffset", 4, true);
  }
  if (v5 >= 1001) {
    w.Count("NamesReferencedFromExportDataCount", static_cast<int32_t>(nameCount));
  }
  if (v5 >= 1002) w.I64(-1);  // PayloadTocOffset
  // Decides both the summary field and the table further down, which have to agree: version 1009
  // or later without bulk data writes -1 and no table.
  const bool dataResources = v5 >= 1009 && !plan.bulkData.empty();
  if (dataResources) {
    w.Later("DataResourceOffset", 4, true);
  } else if (v5 >= 1009) {
    w.I32(-1);  // DataResourceOffset: none
  }

  // Name map.
  package.nameOffset = w.Pos();
  w.Set("NameOffset", w.Pos());
  for (const std::string& name : plan.names) {
    package.nameEntries.push_back(w.Pos());
    // Position of the text behind the 4-byte length, kept as an index because appending may move
    // the buffer.
    const uint32_t text = w.Pos() + 4;
    const bool ascii = std::all_of(name.begin(), name.end(),
                                   [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    // One non-ASCII byte switches the whole name to UTF-16.
    const std::u16string units = ascii ? std::u16string() : vantrel::Utf16FromUtf8(name);
    if (ascii) {
      w.FString(name);
    } else {
      w.Utf16String(units);
    }
    if (v4 >= 504) {
      // The library's hashes of the text as written, without its terminator.
      const unsigned char* written = reinterpret_cast<const unsigned char*>(w.bytes.data()) + text;
      // Both hashes are computed before either is appended, while the pointer into w.bytes is
      // still valid.
      const vantrel::NameHashes hashes =
          ascii ? vantrel::HashNarrowName(written, static_cast<uint32_t>(name.size()))
                : vantrel::HashWideName(written, static_cast<uint32_t>(units.size()));
      w.U16(hashes.nonCasePreserving);
      w.U16(hashes.casePreserving);
    }
  }
  AddTable(package, "NameMap", package.nameOffset, w.Pos());
  if (v5 >= 1008) {
    w.Set("SoftObjectPathsOffset", w.Pos());
    AddTable(package, "SoftObjectPaths", w.Pos(), w.Pos());
  }
  if (editor && v4 >= 459) {
    w.Set("GatherableTextDataOffset", w.Pos());
    AddTable(package, "GatherableText", w.Pos(), w.Pos());
  }

  // Import map.
  uint32_t start = w.Pos();
  w.Set("ImportOffset", start);
  const int32_t none = editor && v4 >= 520 ? NoneIndex(plan) : 0;
  for (const ImportPlan& i : plan.imports) {
    CheckIndex(i.classPackage, nameCount, "import class package");
    CheckIndex(i.className, nameCount, "import class");
    CheckIndex(i.objectName, nameCount, "import object");
    w.FName(i.classPackage);
    w.FName(i.className);
    w.I32(i.outerIndex);
    w.FName(i.objectName);
    // A negative packageName stands for no package and is written as the index of the None entry.
    if (editor && v4 >= 520) w.FName(i.packageName < 0 ? none : i.packageName);
    if (v5 >= 1003) w.I32(0);  // bImportOptional
  }
  AddTable(package, "Imports", start, w.Pos());

  // Export map.
  start = w.Pos();
  w.Set("ExportOffset", start);
  // Index of the next export's first entry in the shared dependency list; exports with 2, 0 and 3
  // dependencies get 0, -1 and 2.
  int32_t firstDependency = 0;
  for (int32_t e = 0; e < exportCount; ++e) {
    const ExportPlan& x = plan.exports[static_cast<size_t>(e)];
    // Has to match the suffix built in the export data loop below, which fills these sizes and
    // offsets.
    const std::string n = "[" + std::to_string(e) + "]";
    w.I32(x.classIndex);
    w.I32(0);                 // SuperIndex
    if (v4 >= 508) w.I32(0);  // TemplateIndex
    w.I32(0);                 // OuterIndex
    w.FName(x.objectName);
    w.U32(e == 0 ? 0x0Fu : 0x09u);  // ObjectFlags: public, standalone, transactional
    if (v4 >= 511) {
      w.Later("SerialSize" + n, 8, false);
      w.Later("SerialOffset" + n, 8, true);
    } else {
      w.Later("SerialSize" + n, 4, false);
      w.Later("SerialOffset" + n, 4, true);
    }
    w.I32(0), w.I32(0), w.I32(0);                    // bForcedExport, bNotForClient, bNotForServer
    if (v5 < 1005) w.Raw(std::vector<char>(16, 0));  // PackageGuid
    if (v5 >= 1006) w.I32(0);                        // bIsInheritedInstance
    w.U32(0);                                        // PackageFlags
    if (v4 >= 365) w.I32(0);                         // bNotAlwaysLoadedForEditorGame
    if (v4 >= 485) w.I32(e == 0 ? 1 : 0);            // bIsAsset
    if (v5 >= 1003) w.I32(0);                        // bGeneratePublicHash
    if (v4 >= 507) {
      const int32_t deps = static_cast<int32_t>(x.preloadDependencies.size());
      w.I32(deps ? firstDependency : -1);  // FirstExportDependency
      w.I32(0), w.I32(0), w.I32(0);        // serialize/create before serialize/create counts
      w.I32(deps);                         // create before create
      firstDependency += deps;
    }
    // Written only when properties are not unversioned; the range from 0 to data.size() covers the
    // whole export.
    if (v5 >= 1010 && !L.unversionedProperties) {
      w.I64(0);  // ScriptSerializationStartOffset, counted from the export's data
      w.I64(static_cast<int64_t>(x.data.size()));
    }
  }
  AddTable(package, "Exports", start, w.Pos());
  if (v5 >= 1015) {
    // Both tables are empty, so both offsets name the same position.
    w.Set("CellExportOffset", w.Pos());
    w.Set("CellImportOffset", w.Pos());
    AddTable(package, "CellExports", w.Pos(), w.Pos());
    AddTable(package, "CellImports", w.Pos(), w.Pos());
  }

  // Depends map: no export depends on another.
  start = w.Pos();
  // With a fixed zero offset nothing was reserved, and Set would throw.
  if (!dependsOffsetZero) w.Set("DependsOffset", start);
  for (int32_t e = 0; e < exportCount; ++e) w.I32(0);
  AddTable(package, "Depends", start, w.Pos());

  if (v4 >= 384) {
    start = w.Pos();
    w.Set("SoftPackageReferencesOffset", start);
    for (int32_t r : plan.softPackageReferences) {
      CheckIndex(r, nameCount, "soft package reference");
      // Before 514 the reference is the text itself, so the name then stands in the file a second
      // time, outside the name map.
      if (v4 >= 514) {
        w.FName(r);
      } else {
        w.FString(plan.names[static_cast<size_t>(r)]);
      }
    }
    AddTable(package, "SoftPackageReferences", start, w.Pos());
  }
  if (v4 >= 510) {
    start = w.Pos();
    w.Set("SearchableNamesOffset", start);
    w.I32(static_cast<int32_t>(plan.searchableNames.size()));
    for (const auto& s : plan.searchableNames) {
      w.I32(s.first);
      w.I32(static_cast<int32_t>(s.second.size()));
      for (int32_t n : s.second) {
        CheckIndex(n, nameCount, "searchable name");
        w.FName(n);
      }
    }
    AddTable(package, "SearchableNames", start, w.Pos());
  }

  if (editor) {
    // The data blocks may lie in another order than the table's rows; an empty thumbnailDataOrder
    // means table order.
    std::vector<size_t> order = plan.thumbnailDataOrder;
    if (order.empty()) {
      for (size_t t = 0; t < plan.thumbnails.size(); ++t) order.push_back(t);
    }
    std::vector<size_t> sorted(order);
    std::sort(sorted.begin(), sorted.end());
    for (size_t t = 0; t < sorted.size(); ++t) {
      // Once sorted, a valid order reads 0, 1, 2 and so on: for two thumbnails {1, 0} passes, {0,
      // 0} fails at t = 1, and {0} fails by its size.
      if (sorted[t] != t || sorted.size() != plan.thumbnails.size()) {
        throw std::invalid_argument("thumbnailDataOrder is not an order of the thumbnails");
      }
    }
    // Each thumbnail's offset: where its data starts, or 0 for one without data.
    std::vector<uint32_t> thumbnailData(plan.thumbnails.size(), 0);
    start = w.Pos();
    for (size_t t : order) {
      if (!plan.thumbnails[t].hasData) continue;
      thumbnailData[t] = w.Pos();
      w.Raw(plan.thumbnails[t].data);
    }
    AddTable(package, "ThumbnailData", start, w.Pos());
    start = w.Pos();
    w.Set("ThumbnailTableOffset", start);
    w.I32(static_cast<int32_t>(plan.thumbnails.size()));
    for (size_t t = 0; t < plan.thumbnails.size(); ++t) {
      w.FString(plan.thumbnails[t].className);
      w.FString(plan.thumbnails[t].objectPath);
      const std::string name = "ThumbnailOffset[" + std::to_string(t) + "]";
      w.Later(name, 4, true);
      // The value is known already, yet it goes through Later and Set so that the position lands
      // in package.offsets; the 0 of a thumbnail without data is filtered out there.
      w.Set(name, thumbnailData[t]);
    }
    AddTable(package, "ThumbnailTable", start, w.Pos());
  }

  start = w.Pos();
  w.Set("AssetRegistryDataOffset", start);
  const bool dependencyData = editor && v4 >= 521;
  // This offset opens the registry block and points just behind it, to the dependency data written
  // after the assets.
  if (dependencyData) w.Later("DependencyDataOffset", 8, true);
  if (cooked) {
    w.I32(0);
  } else {
    w.I32(static_cast<int32_t>(plan.assets.size()));
    for (const AssetPlan& a : plan.assets) {
      w.FString(a.objectPath);
      w.FString(a.className);
      w.I32(static_cast<int32_t>(a.tags.size()));
      for (const auto& tag : a.tags) {
        w.FString(tag.first);
        w.FString(tag.second);
      }
    }
  }
  AddTable(package, "AssetRegistry", start, w.Pos());
  if (dependencyData) {
    start = w.Pos();
    w.Set("DependencyDataOffset", start);
    w.Raw(plan.assetDependencyData);
    AddTable(package, "AssetDependencyData", start, w.Pos());
  }

  if (v4 >= 507) {
    start = w.Pos();
    w.Set("PreloadDependencyOffset", start);
    // Without dependencies the count is -1, not 0, while the offset still gives the place of the
    // empty table.
    w.Set("PreloadDependencyCount", preloadTotal ? preloadTotal : -1);
    for (const ExportPlan& x : plan.exports) {
      // Export order here is what makes the running firstDependency indices of the export map
      // right.
      for (int32_t d : x.preloadDependencies) w.I32(d);
    }
    AddTable(package, "PreloadDependencies", start, w.Pos());
  }

  if (dataResources) {
    // Version 1, one entry: the bulk payload, its offsets counted from BulkDataStartOffset.
    start = w.Pos();
    w.Set("DataResourceOffset", start);
    w.I32(1);
    w.I32(1);
    w.U32(0);                                           // flags
    w.I64(0);                                           // offset in the bulk data
    w.I64(-1);                                          // duplicate offset: none
    w.I64(static_cast<int64_t>(plan.bulkData.size()));  // size
    w.I64(static_cast<int64_t>(plan.bulkData.size()));  // raw size
    w.I32(1);                                           // outer: export 0
    w.U32(0);                                           // legacy bulk data flags
    AddTable(package, "DataResources", start, w.Pos());
  }

  if (plan.headerPadding) {  // some UE5 cooks: zeros up to TotalHeaderSize
    if (!cooked) throw std::invalid_argument("only cooked headers are padded");
    start = w.Pos();
    // Written before TotalHeaderSize is taken, so padding counts as header and pushes the export
    // data back.
    for (uint32_t i = 0; i < plan.headerPadding; ++i) w.U8(0);
    AddTable(package, "Padding", start, w.Pos());
  }

  // The header ends here; the export data follows back to back.
  package.totalHeaderSize = w.Pos();
  w.Set("TotalHeaderSize", package.totalHeaderSize);
  // Positions count through header and exports as one file, split or not. With a header of 1000
  // bytes and exports of 50 and 60, the offsets are 1000 and 1050 and the bulk data starts at
  // 1110.
  uint64_t serial = package.totalHeaderSize;
  for (int32_t e = 0; e < exportCount; ++e) {
    const ExportPlan& x = plan.exports[static_cast<size_t>(e)];
    const std::string n = "[" + std::to_string(e) + "]";
    w.Set("SerialSize" + n, static_cast<int64_t>(x.data.size()));
    w.Set("SerialOffset" + n, static_cast<int64_t>(serial));
    package.serialOffsets.push_back(serial);
    serial += x.data.size();
    w.Raw(x.data);
  }
  // Bulk data starts behind the exports (in the .uexp for a split package). LFV -9 cooks leave
  // off the closing tag.
  package.bulkDataStartOffset = serial;
  w.Set("BulkDataStartOffset", static_cast<int64_t>(serial));
  w.Raw(plan.bulkData);
  if (lfv > -9) w.U32(kPackageTag);

  // Final pass over the reserved fields. An offset that was never set throws; 0 and -1 mean that
  // there is no target, so those positions are not reported.
  for (const Pending& p : w.pending) {
    if (!p.isOffset) continue;
    size_t k = 0;
    while (k < w.setNames.size() && w.setNames[k] != p.name) ++k;
    if (k == w.setNames.size()) throw std::logic_error("unset field " + p.name);
    const int64_t v = w.values[k];
    if (v != 0 && v != -1) package.offsets.push_back({p.name, p.pos, p.size});
  }
  package.counts = w.counts;
  std::sort(package.counts.begin(), package.counts.end(),
            [](const RealPackage::Field& a, const RealPackage::Field& b) { return a.pos < b.pos; });

  // The stored offsets are left alone, so byte p of the joined layout is byte p - totalHeaderSize
  // of the .uexp. The tail has to be copied before resize drops it.
  if (L.split) {
    package.uexp.assign(w.bytes.begin() + package.totalHeaderSize, w.bytes.end());
    w.bytes.resize(package.totalHeaderSize);
  }
  package.uasset = std::move(w.bytes);
  return package;
}

// Replaces the .uasset named base in folder and, if the package has a .uexp part, writes that next
// to it. Returns the path of the .uasset.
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
