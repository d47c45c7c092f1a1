/*
 * Packs a FieldLayout into single integers, so that layouts can be compared by what they make a
 * reader do instead of by their version numbers. Both functions ask only the Has predicates, the
 * record size and the cooked flag, so two different versions with the same answers give the same
 * number.
 */
#include "package/object_versions.h"

namespace vantrel {

uint64_t ExportRecordShape(const FieldLayout& l) {
  // The size sits above bit 8 and the flags in bits 0 to 3. For ue4 522 and ue5 0 this is 104 << 8
  // | 7 = 26631.
  return static_cast<uint64_t>(ExportRecordSize(l)) << 8 | (HasTemplateIndex(l) ? 1 : 0) |
         (Has64BitSerial(l) ? 2 : 0) | (HasPreloadDependencies(l) ? 4 : 0) |
         (HasScriptOffsets(l) ? 8 : 0);
}

uint64_t LayoutKey(const FieldLayout& l) {
  const bool features[] = {
      HasUE5Version(l),         HasSavedHash(l),
      HasSoftObjectPaths(l),    HasLocalizationId(l),
      HasGatherableText(l),     HasCells(l),
      HasMetaDataOffset(l),     HasSoftPackageReferences(l),
      HasSearchableNames(l),    HasImportTypeHierarchies(l),
      HasSummaryGuid(l),        HasPersistentGuid(l),
      HasOwnerPersistentGuid(l), HasEngineVersionObject(l),
      HasCompatibleEngineVersion(l), HasNumTextureAllocations(l),
      HasWorldTileInfo(l),      HasChunkIdArray(l),
      HasSingleChunkId(l),      HasPreloadDependencies(l),
      HasNamesReferencedFromExportData(l), HasPayloadToc(l),
      HasDataResources(l),      HasNameHashes(l),
      HasImportPackageName(l),  HasImportOptional(l),
      HasTemplateIndex(l),      Has64BitSerial(l),
      HasExportPackageGuid(l),  HasInheritedInstance(l),
      HasNotAlwaysLoadedForEditorGame(l), HasIsAsset(l),
      HasGeneratePublicHash(l), HasScriptOffsets(l),
      SoftPackageReferencesAreNames(l), HasAssetRegistryDependencyOffset(l),
      DependsMayFollowExports(l), l.cooked,
  };
  uint64_t key = 0;
  // The first feature ends up in the highest bit used, and cooked in bit 0.
  for (bool feature : features) key = key << 1 | (feature ? 1 : 0);
  return key;
}

}  // namespace vantrel
