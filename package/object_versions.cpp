/*
 * Packs the answers to a layout's feature questions into one integer, so that two layouts with
 * equal answers get equal keys, whatever versions they stand for.
 */
#include "object_versions.h"

namespace vantrel {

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
  // Each answer shifts the earlier ones up by one bit, so the first ends highest and cooked is bit
  // 0: answers 1, 0, 1 would give 5. The list holds 38 answers; beyond 64 the first ones would be
  // shifted out and different layouts could share a key.
  uint64_t key = 0;
  for (bool feature : features) key = key << 1 | (feature ? 1 : 0);
  return key;
}

}  // namespace vantrel
