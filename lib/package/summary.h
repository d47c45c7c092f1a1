// The package summary, the first part of every package file, read under one field layout.
#ifndef VANTREL_PACKAGE_SUMMARY_H
#define VANTREL_PACKAGE_SUMMARY_H

#include <stdint.h>

#include "package/header.h"
#include "package/object_versions.h"

namespace vantrel {

// The first words, the same in every layout of LegacyFileVersion -6 to -9.
struct SummaryStart {
  bool tagged;
  int32_t lfv;
  int32_t fileVersionUE4;
  int32_t fileVersionUE5;
  bool complete;  // these and FileVersionLicenseeUE lie inside the file
};
SummaryStart ReadSummaryStart(const unsigned char* data, uint64_t size);

// The summary's fields as one layout reads them; counts and offsets as stored. Fields the
// layout lacks are 0.
struct Summary {
  uint64_t end;       // position behind the summary's last field
  uint32_t stringAt;  // FolderName (UE4) or PackageName (UE5): its length field
  uint32_t packageFlagsAt;
  uint32_t packageFlags;
  int32_t totalHeaderSize;
  int32_t nameCount, nameOffset;
  int32_t softObjectPathsCount, softObjectPathsOffset;
  int32_t gatherableTextDataCount, gatherableTextDataOffset;
  int32_t exportCount, exportOffset, importCount, importOffset;
  int32_t cellExportCount, cellExportOffset, cellImportCount, cellImportOffset;
  int32_t metaDataOffset;
  int32_t dependsOffset;
  int32_t softPackageReferencesCount, softPackageReferencesOffset;
  int32_t searchableNamesOffset;
  int32_t thumbnailTableOffset;
  int32_t importTypeHierarchiesCount, importTypeHierarchiesOffset;
  int32_t assetRegistryDataOffset;
  int64_t bulkDataStartOffset;
  int32_t worldTileInfoDataOffset;
  int32_t preloadDependencyCount, preloadDependencyOffset;
  int32_t namesReferencedFromExportDataCount;
  int64_t payloadTocOffset;
  int32_t dataResourceOffset;
  // The summary's absolute offset fields, in file order (at most 20).
  OffsetField offsets[24];
  uint32_t offsetCount;
};

// Reads the summary under `layout`, whose `cooked` it sets from PackageFlags on the way.
// False, with the first problem in *problem, when it does not parse inside the file.
bool ReadSummary(const unsigned char* data, uint64_t size, FieldLayout* layout, Summary* summary,
                 HeaderProblem* problem);

// The position of the summary's offset field of this kind; 0 when the layout lacks it.
uint32_t FieldAt(const Summary& s, OffsetKind kind);

}  // namespace vantrel

#endif
