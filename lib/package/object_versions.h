// The object versions at which the legacy package file changes shape, and the field layout of
// one version: which summary fields, record fields and table shapes it has.
#ifndef VANTREL_PACKAGE_OBJECT_VERSIONS_H
#define VANTREL_PACKAGE_OBJECT_VERSIONS_H

#include <stdint.h>

namespace vantrel {

namespace ue4 {
// The predicates below test ue4 against these bounds, with >= for a shape that begins and < for
// one that ends. The value itself is therefore the first version with the new shape.
constexpr int32_t kWorldTileInfo = 224;
constexpr int32_t kSingleChunkId = 278;
constexpr int32_t kChunkIdArray = 326;
constexpr int32_t kEngineVersionObject = 336;
constexpr int32_t kNotAlwaysLoadedForEditorGame = 365;
constexpr int32_t kSoftPackageReferences = 384;
constexpr int32_t kCompatibleEngineVersion = 444;
constexpr int32_t kGatherableText = 459;
constexpr int32_t kIsAsset = 485;
constexpr int32_t kNameHashes = 504;
constexpr int32_t kPreloadDependencies = 507;
constexpr int32_t kTemplateIndex = 508;
constexpr int32_t kSearchableNames = 510;
constexpr int32_t k64BitSerialSize = 511;
constexpr int32_t kSoftObjectPath = 514;
constexpr int32_t kLocalizationId = 516;
constexpr int32_t kPersistentGuid = 518;
// Shares its value with kImportPackageName: 520 drops one field and adds the other, so the owner
// guid exists only at 518 and 519.
constexpr int32_t kOwnerPersistentGuidRemoved = 520;
constexpr int32_t kImportPackageName = 520;
constexpr int32_t kAssetRegistryDependencyFlags = 521;
constexpr int32_t kLatest = 522;
}  // namespace ue4

namespace ue5 {
// These bounds belong to a separate scale and are compared with ue5, never with ue4. A layout
// carries both numbers, and a record's shape can depend on both.
constexpr int32_t kInitial = 1000;
constexpr int32_t kNamesReferencedFromExportData = 1001;
constexpr int32_t kPayloadToc = 1002;
// Lengthens both kinds of record: HasImportOptional and HasGeneratePublicHash each test this bound
// and add 4 bytes.
constexpr int32_t kOptionalResources = 1003;
constexpr int32_t kExportPackageGuidRemoved = 1005;
constexpr int32_t kInheritedInstance = 1006;
constexpr int32_t kSoftObjectPathList = 1008;
constexpr int32_t kDataResources = 1009;
constexpr int32_t kScriptSerializationOffsets = 1010;
constexpr int32_t kMetaDataOffset = 1014;
constexpr int32_t kCellExports = 1015;
constexpr int32_t kSavedHash = 1016;
constexpr int32_t kImportTypeHierarchies = 1018;
constexpr int32_t kLatest = 1018;
}  // namespace ue5

constexpr uint32_t kPackageTag = 0x9E2A83C1u;
constexpr uint32_t kFilterEditorOnly = 0x80000000u;

// One way of reading a header: the LegacyFileVersion, the object versions, whether export
// records hold script serialisation offsets (UE5 >= 1010 only) and whether the package is
// cooked (which some fields depend on; known once PackageFlags is read).
struct FieldLayout {
  // Runs downwards, so later formats have lower values: HasUE5Version holds from -8 down,
  // HasNumTextureAllocations from -6 up, and at -7 neither does.
  int32_t lfv;
  int32_t ue4;
  int32_t ue5;
  // Needed because the version alone does not settle it: at ue5 1010 or later, this flag decides
  // whether an export record is 16 bytes longer. Below 1010 it has no effect.
  bool scriptOffsets;
  // Removes the localization id, the persistent guids, the import's package name and the asset
  // registry dependency offset. A size or position computed before this is set correctly can be
  // wrong for those fields.
  bool cooked;
};

inline bool HasUE5Version(const FieldLayout& l) { return l.lfv <= -8; }
inline bool HasSavedHash(const FieldLayout& l) { return l.ue5 >= ue5::kSavedHash; }
inline bool HasSoftObjectPaths(const FieldLayout& l) { return l.ue5 >= ue5::kSoftObjectPathList; }
inline bool HasLocalizationId(const FieldLayout& l) {
  return !l.cooked && l.ue4 >= ue4::kLocalizationId;
}
inline bool HasGatherableText(const FieldLayout& l) { return l.ue4 >= ue4::kGatherableText; }
inline bool HasCells(const FieldLayout& l) { return l.ue5 >= ue5::kCellExports; }
inline bool HasMetaDataOffset(const FieldLayout& l) { return l.ue5 >= ue5::kMetaDataOffset; }
inline bool HasSoftPackageReferences(const FieldLayout& l) {
  return l.ue4 >= ue4::kSoftPackageReferences;
}
inline bool HasSearchableNames(const FieldLayout& l) { return l.ue4 >= ue4::kSearchableNames; }
inline bool HasImportTypeHierarchies(const FieldLayout& l) {
  return l.ue5 >= ue5::kImportTypeHierarchies;
}
// The exact opposite of HasSavedHash, so a layout has one of the two and never both.
inline bool HasSummaryGuid(const FieldLayout& l) { return l.ue5 < ue5::kSavedHash; }
inline bool HasPersistentGuid(const FieldLayout& l) {
  return !l.cooked && l.ue4 >= ue4::kPersistentGuid;
}
// Builds on HasPersistentGuid, so a cooked layout has neither guid.
inline bool HasOwnerPersistentGuid(const FieldLayout& l) {
  return HasPersistentGuid(l) && l.ue4 < ue4::kOwnerPersistentGuidRemoved;
}
inline bool HasEngineVersionObject(const FieldLayout& l) {
  return l.ue4 >= ue4::kEngineVersionObject;
}
inline bool HasCompatibleEngineVersion(const FieldLayout& l) {
  return l.ue4 >= ue4::kCompatibleEngineVersion;
}
inline bool HasNumTextureAllocations(const FieldLayout& l) { return l.lfv > -7; }
inline bool HasWorldTileInfo(const FieldLayout& l) { return l.ue4 >= ue4::kWorldTileInfo; }
inline bool HasChunkIdArray(const FieldLayout& l) { return l.ue4 >= ue4::kChunkIdArray; }
// Holds from 278 to 325. At 326 HasChunkIdArray takes over, so the two are never true together.
inline bool HasSingleChunkId(const FieldLayout& l) {
  return l.ue4 >= ue4::kSingleChunkId && l.ue4 < ue4::kChunkIdArray;
}
inline bool HasPreloadDependencies(const FieldLayout& l) {
  return l.ue4 >= ue4::kPreloadDependencies;
}
inline bool HasNamesReferencedFromExportData(const FieldLayout& l) {
  return l.ue5 >= ue5::kNamesReferencedFromExportData;
}
inline bool HasPayloadToc(const FieldLayout& l) { return l.ue5 >= ue5::kPayloadToc; }
inline bool HasDataResources(const FieldLayout& l) { return l.ue5 >= ue5::kDataResources; }

inline bool HasNameHashes(const FieldLayout& l) { return l.ue4 >= ue4::kNameHashes; }
// Decides whether an import record has 8 more bytes. CheckImports and ReadImportNames both ask it
// before they read byte 28, which may otherwise belong to the next record.
inline bool HasImportPackageName(const FieldLayout& l) {
  return !l.cooked && l.ue4 >= ue4::kImportPackageName;
}
inline bool HasImportOptional(const FieldLayout& l) { return l.ue5 >= ue5::kOptionalResources; }
inline bool HasTemplateIndex(const FieldLayout& l) { return l.ue4 >= ue4::kTemplateIndex; }
inline bool Has64BitSerial(const FieldLayout& l) { return l.ue4 >= ue4::k64BitSerialSize; }
// An upper bound only, so it also holds for a layout with ue5 0. HasInheritedInstance starts at
// 1006, which leaves 1005 with neither field.
inline bool HasExportPackageGuid(const FieldLayout& l) {
  return l.ue5 < ue5::kExportPackageGuidRemoved;
}
inline bool HasInheritedInstance(const FieldLayout& l) { return l.ue5 >= ue5::kInheritedInstance; }
inline bool HasNotAlwaysLoadedForEditorGame(const FieldLayout& l) {
  return l.ue4 >= ue4::kNotAlwaysLoadedForEditorGame;
}
inline bool HasIsAsset(const FieldLayout& l) { return l.ue4 >= ue4::kIsAsset; }
inline bool HasGeneratePublicHash(const FieldLayout& l) { return l.ue5 >= ue5::kOptionalResources; }
// ReadExports relies on these 16 bytes being the last of the record when it steps back over them
// to the preload dependencies.
inline bool HasScriptOffsets(const FieldLayout& l) {
  return l.scriptOffsets && l.ue5 >= ue5::kScriptSerializationOffsets;
}
// Tells the form of the entries, not whether the table exists: from 384 to 513
// HasSoftPackageReferences holds but this does not.
inline bool SoftPackageReferencesAreNames(const FieldLayout& l) {
  return l.ue4 >= ue4::kSoftObjectPath;
}
inline bool HasAssetRegistryDependencyOffset(const FieldLayout& l) {
  return !l.cooked && l.ue4 >= ue4::kAssetRegistryDependencyFlags;
}
// 4.14/4.15 cooked files leave DependsOffset 0 and write the table behind the export map.
inline bool DependsMayFollowExports(const FieldLayout& l) { return l.ue4 < ue4::k64BitSerialSize; }

inline uint32_t ImportRecordSize(const FieldLayout& l) {
  // The base is three 8-byte names and a 4-byte outer index. An uncooked layout with ue4 522 gives
  // 36 bytes, or 40 once ue5 reaches 1003; a cooked one gives 28 and 32.
  return 28 + (HasImportPackageName(l) ? 8 : 0) + (HasImportOptional(l) ? 4 : 0);
}

// Bytes from the start of an export record to its SerialSize; SerialOffset follows it.
inline uint32_t ExportSerialSizeOffset(const FieldLayout& l) {
  // The terms are the class, super, optional template and outer indices, the 8-byte object name
  // and 4 further bytes. That gives 28 from ue4 508 on and 24 before.
  return 4 + 4 + (HasTemplateIndex(l) ? 4 : 0) + 4 + 8 + 4;
}

// Must equal the stride of the records in the file: a wrong size shifts every record after the
// first. For ue4 522 and ue5 0 the sum is 28 + 16 + 12 + 16 + 4 + 4 + 4 + 20 = 104. With ue5 1010
// and script offsets the guid goes and four other fields come, giving 112.
inline uint32_t ExportRecordSize(const FieldLayout& l) {
  const uint32_t serial = Has64BitSerial(l) ? 16 : 8;
  return ExportSerialSizeOffset(l) + serial + 12 + (HasExportPackageGuid(l) ? 16 : 0) +
         (HasInheritedInstance(l) ? 4 : 0) + 4 + (HasNotAlwaysLoadedForEditorGame(l) ? 4 : 0) +
         (HasIsAsset(l) ? 4 : 0) + (HasGeneratePublicHash(l) ? 4 : 0) +
         (HasPreloadDependencies(l) ? 20 : 0) + (HasScriptOffsets(l) ? 16 : 0);
}

// The shape of an export record: its size and which fields it has (two layouts of the same
// shape read an export map alike).
inline uint64_t ExportRecordShape(const FieldLayout& l) {
  // Four flags fit below the size without touching it, as the shift leaves 8 bits. For ue4 510 and
  // ue5 0 the size is 96 and the flags are 1 and 4, so the result is 96 << 8 | 5 = 24581.
  return static_cast<uint64_t>(ExportRecordSize(l)) << 8 | (HasTemplateIndex(l) ? 1 : 0) |
         (Has64BitSerial(l) ? 2 : 0) | (HasPreloadDependencies(l) ? 4 : 0) |
         (HasScriptOffsets(l) ? 8 : 0);
}

// Everything above as one number: two layouts with the same key read every header alike.
inline uint64_t LayoutKey(const FieldLayout& l) {
  // A new predicate that changes how a header is read needs an entry here, or layouts that differ
  // only in it would share a key. The order of the entries fixes the bit positions, so keys
  // compare only when built from the same order.
  const bool features[] = {
      HasUE5Version(l),
      HasSavedHash(l),
      HasSoftObjectPaths(l),
      HasLocalizationId(l),
      HasGatherableText(l),
      HasCells(l),
      HasMetaDataOffset(l),
      HasSoftPackageReferences(l),
      HasSearchableNames(l),
      HasImportTypeHierarchies(l),
      HasSummaryGuid(l),
      HasPersistentGuid(l),
      HasOwnerPersistentGuid(l),
      HasEngineVersionObject(l),
      HasCompatibleEngineVersion(l),
      HasNumTextureAllocations(l),
      HasWorldTileInfo(l),
      HasChunkIdArray(l),
      HasSingleChunkId(l),
      HasPreloadDependencies(l),
      HasNamesReferencedFromExportData(l),
      HasPayloadToc(l),
      HasDataResources(l),
      HasNameHashes(l),
      HasImportPackageName(l),
      HasImportOptional(l),
      HasTemplateIndex(l),
      Has64BitSerial(l),
      HasExportPackageGuid(l),
      HasInheritedInstance(l),
      HasNotAlwaysLoadedForEditorGame(l),
      HasIsAsset(l),
      HasGeneratePublicHash(l),
      HasScriptOffsets(l),
      SoftPackageReferencesAreNames(l),
      HasAssetRegistryDependencyOffset(l),
      DependsMayFollowExports(l),
      l.cooked,
  };
  uint64_t key = 0;
  // Each entry takes one bit. The 38 entries fit in 64 bits; beyond 64, the first ones would be
  // shifted out and lost.
  for (bool feature : features) key = key << 1 | (feature ? 1 : 0);
  return key;
}

}  // namespace vantrel

#endif
