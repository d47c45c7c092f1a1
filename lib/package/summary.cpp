/*
 * Walks the summary once from byte 0 with a cursor that refuses to leave the file. A field's
 * position depends on those before it, so ReadBody asks the layout at each step whether the next
 * field is present, and one wrong answer shifts all that follows. Offset fields go both into their
 * named member and into a list with position and width, so that they can later be changed in
 * place. ReadSummaryStart stands apart: it needs no layout and loads the leading words from fixed
 * positions.
 */
#include "package/summary.h"

#include <string.h>

#include "package/header_cursor.h"

namespace vantrel {

namespace {

// There is no bounds check: the array has 24 slots and ReadBody records at most 20 fields, so a
// new offset field must keep the total within that.
void Record(Summary* s, uint64_t at, uint8_t width, OffsetKind kind, int64_t value) {
  s->offsets[s->offsetCount++] = OffsetField{static_cast<uint32_t>(at), width, kind, 0, value};
}

// The position is taken before the read because the read moves the cursor. A field that cannot be
// read is not recorded.
bool Offset32(Cursor& c, Summary* s, OffsetKind kind, int32_t* value) {
  const uint64_t at = c.pos;
  if (!ReadI32(c, value, "summary ends early")) return false;
  Record(s, at, 4, kind, *value);
  return true;
}

bool Offset64(Cursor& c, Summary* s, OffsetKind kind, int64_t* value) {
  const uint64_t at = c.pos;
  if (!ReadI64(c, value, "summary ends early")) return false;
  Record(s, at, 8, kind, *value);
  return true;
}

// For counts and skipped words, which do not enter the list of offsets.
bool Word(Cursor& c, int32_t* value) { return ReadI32(c, value, "summary ends early"); }

// SavedByEngineVersion / CompatibleWithEngineVersion: u16 major, minor, patch, u32 changelist,
// FString branch.
bool SkipEngineVersion(Cursor& c) {
  // Three 16-bit numbers and one 32-bit number: 6 + 4 = 10 bytes.
  return Skip(c, 10, "summary ends early") &&
         SkipFString(c, "engine version branch runs past the end of the file");
}

// The reads must stay in file order. Each false return comes from a helper that has failed on the
// cursor, and ReadSummary takes the reason from there.
bool ReadBody(Cursor& c, FieldLayout* l, Summary* s) {
  int32_t ignored;
  if (!Skip(c, 4, "summary ends early")) return false;                  // tag
  if (!Skip(c, 4, "summary ends early")) return false;                  // LegacyFileVersion
  // This word moves everything behind it: without a UE5 version and a saved hash, the custom
  // version count lies at byte 16 for lfv -4 and at byte 20 otherwise.
  if (l->lfv != -4 && !Skip(c, 4, "summary ends early")) return false;  // LegacyUE3Version
  if (!Skip(c, 4, "summary ends early")) return false;                  // FileVersionUE4
  if (HasUE5Version(*l) && !Skip(c, 4, "summary ends early")) return false;
  if (!Skip(c, 4, "summary ends early")) return false;  // FileVersionLicenseeUE
  // TotalHeaderSize follows the 20-byte hash when there is one, and otherwise comes after the
  // custom versions. The two opposite tests make sure that it is read and recorded exactly once.
  if (HasSavedHash(*l)) {
    if (!Skip(c, 20, "summary ends early")) return false;
    if (!Offset32(c, s, OffsetKind::kTotalHeaderSize, &s->totalHeaderSize)) return false;
  }
  int32_t customVersions;
  if (!ReadCount(c, 20, &customVersions, "custom version count does not fit the file")) {
    return false;
  }
  // The cursor is moved directly, which relies on the count having been checked at 20 bytes per
  // record: 3 records move it by 60.
  c.pos += static_cast<uint64_t>(customVersions) * 20;
  if (!HasSavedHash(*l) && !Offset32(c, s, OffsetKind::kTotalHeaderSize, &s->totalHeaderSize)) {
    return false;
  }
  // Kept before the string is skipped, so it points at the length field and not at the text.
  s->stringAt = static_cast<uint32_t>(c.pos);
  if (!SkipFString(c, "package name runs past the end of the file")) return false;
  s->packageFlagsAt = static_cast<uint32_t>(c.pos);
  if (!Word(c, &ignored)) return false;
  s->packageFlags = static_cast<uint32_t>(ignored);
  // Set here because the flags are only now known; the predicates asked further down see the
  // updated layout.
  l->cooked = (s->packageFlags & kFilterEditorOnly) != 0;
  if (!Word(c, &s->nameCount) || !Offset32(c, s, OffsetKind::kNameOffset, &s->nameOffset)) {
    return false;
  }
  if (HasSoftObjectPaths(*l) &&
      (!Word(c, &s->softObjectPathsCount) ||
       !Offset32(c, s, OffsetKind::kSoftObjectPathsOffset, &s->softObjectPathsOffset))) {
    return false;
  }
  if (HasLocalizationId(*l) && !SkipFString(c, "localization id runs past the end of the file")) {
    return false;
  }
  if (HasGatherableText(*l) &&
      (!Word(c, &s->gatherableTextDataCount) ||
       !Offset32(c, s, OffsetKind::kGatherableTextDataOffset, &s->gatherableTextDataOffset))) {
    return false;
  }
  if (!Word(c, &s->exportCount) || !Offset32(c, s, OffsetKind::kExportOffset, &s->exportOffset) ||
      !Word(c, &s->importCount) || !Offset32(c, s, OffsetKind::kImportOffset, &s->importOffset)) {
    return false;
  }
  if (HasCells(*l) && (!Word(c, &s->cellExportCount) ||
                       !Offset32(c, s, OffsetKind::kCellExportOffset, &s->cellExportOffset) ||
                       !Word(c, &s->cellImportCount) ||
                       !Offset32(c, s, OffsetKind::kCellImportOffset, &s->cellImportOffset))) {
    return false;
  }
  if (HasMetaDataOffset(*l) && !Offset32(c, s, OffsetKind::kMetaDataOffset, &s->metaDataOffset)) {
    return false;
  }
  if (!Offset32(c, s, OffsetKind::kDependsOffset, &s->dependsOffset)) return false;
  if (HasSoftPackageReferences(*l) && (!Word(c, &s->softPackageReferencesCount) ||
                                       !Offset32(c, s, OffsetKind::kSoftPackageReferencesOffset,
                                                 &s->softPackageReferencesOffset))) {
    return false;
  }
  if (HasSearchableNames(*l) &&
      !Offset32(c, s, OffsetKind::kSearchableNamesOffset, &s->searchableNamesOffset)) {
    return false;
  }
  if (!Offset32(c, s, OffsetKind::kThumbnailTableOffset, &s->thumbnailTableOffset)) return false;
  if (HasImportTypeHierarchies(*l) && (!Word(c, &s->importTypeHierarchiesCount) ||
                                       !Offset32(c, s, OffsetKind::kImportTypeHierarchiesOffset,
                                                 &s->importTypeHierarchiesOffset))) {
    return false;
  }
  if (HasSummaryGuid(*l) && !Skip(c, 16, "summary ends early")) return false;
  if (HasPersistentGuid(*l) && !Skip(c, 16, "summary ends early")) return false;
  if (HasOwnerPersistentGuid(*l) && !Skip(c, 16, "summary ends early")) return false;
  int32_t generations;
  if (!ReadCount(c, 8, &generations, "generation count does not fit the file")) return false;
  c.pos += static_cast<uint64_t>(generations) * 8;
  // One of the two forms is always present, either the full version record or a single word, so
  // the else branch must still consume 4 bytes.
  if (HasEngineVersionObject(*l)) {
    if (!SkipEngineVersion(c)) return false;
  } else if (!Word(c, &ignored)) {
    return false;
  }
  if (HasCompatibleEngineVersion(*l) && !SkipEngineVersion(c)) return false;
  const uint64_t compressionAt = c.pos;
  int32_t compressedChunks;
  if (!Word(c, &ignored) || !Word(c, &compressedChunks)) return false;
  // Chunk records are not parsed, so the fields behind them could not be located. The reported
  // position is that of the count: with the flags word at 300, it is 304.
  if (compressedChunks != 0) return Fail(c, "compressed chunks in the summary", compressionAt + 4);
  if (!Word(c, &ignored)) return false;  // PackageSource
  int32_t additionalPackages;
  // An entry takes at least the 4 bytes of its length field, which bounds the count; the entries
  // vary in size, so each is then walked.
  if (!ReadCount(c, 4, &additionalPackages,
                 "AdditionalPackagesToCook count does not fit the file")) {
    return false;
  }
  for (int32_t i = 0; i < additionalPackages; ++i) {
    if (!SkipFString(c, "AdditionalPackagesToCook entry runs past the end of the file")) {
      return false;
    }
  }
  if (HasNumTextureAllocations(*l) && !Word(c, &ignored)) return false;
  if (!Offset32(c, s, OffsetKind::kAssetRegistryDataOffset, &s->assetRegistryDataOffset) ||
      !Offset64(c, s, OffsetKind::kBulkDataStartOffset, &s->bulkDataStartOffset)) {
    return false;
  }
  if (HasWorldTileInfo(*l) &&
      !Offset32(c, s, OffsetKind::kWorldTileInfoDataOffset, &s->worldTileInfoDataOffset)) {
    return false;
  }
  if (HasChunkIdArray(*l)) {
    int32_t chunks;
    if (!ReadCount(c, 4, &chunks, "chunk id count does not fit the file")) return false;
    c.pos += static_cast<uint64_t>(chunks) * 4;
  } else if (HasSingleChunkId(*l) && !Word(c, &ignored)) {
    return false;
  }
  if (HasPreloadDependencies(*l) &&
      (!Word(c, &s->preloadDependencyCount) ||
       !Offset32(c, s, OffsetKind::kPreloadDependencyOffset, &s->preloadDependencyOffset))) {
    return false;
  }
  // A count without an offset of its own, hence nothing is recorded for it.
  if (HasNamesReferencedFromExportData(*l) && !Word(c, &s->namesReferencedFromExportDataCount)) {
    return false;
  }
  if (HasPayloadToc(*l) && !Offset64(c, s, OffsetKind::kPayloadTocOffset, &s->payloadTocOffset)) {
    return false;
  }
  if (HasDataResources(*l) &&
      !Offset32(c, s, OffsetKind::kDataResourceOffset, &s->dataResourceOffset)) {
    return false;
  }
  // Reached only after a complete parse; after a failure `end` is still 0.
  s->end = c.pos;
  return true;
}

}  // namespace

SummaryStart ReadSummaryStart(const unsigned char* data, uint64_t size) {
  SummaryStart start{false, 0, 0, 0, false};
  if (size < 8) return start;
  start.tagged = LoadU32(data) == kPackageTag;
  start.lfv = static_cast<int32_t>(LoadU32(data + 4));
  // LegacyUE3Version at 8 (LegacyFileVersion -6 to -9), FileVersionUE4 at 12, then
  // FileVersionUE5 (-8 and below) and FileVersionLicenseeUE.
  const uint64_t needed = start.lfv <= -8 ? 24 : 20;
  // With lfv -8 six words are needed, otherwise five. A 22-byte file is therefore incomplete at
  // lfv -8 but complete at -7. An incomplete start still carries the tag test and lfv.
  if (size < needed) return start;
  start.fileVersionUE4 = static_cast<int32_t>(LoadU32(data + 12));
  start.fileVersionUE5 = start.lfv <= -8 ? static_cast<int32_t>(LoadU32(data + 16)) : 0;
  start.complete = true;
  return start;
}

bool ReadSummary(const unsigned char* data, uint64_t size, FieldLayout* layout, Summary* summary,
                 HeaderProblem* problem) {
  // Fields the layout lacks are never written later, so their zeros come from here, as does the
  // empty offset list that Record appends to.
  memset(summary, 0, sizeof *summary);
  Cursor c = MakeCursor(data, size, 0);
  if (ReadBody(c, layout, summary)) return true;
  *problem = c.problem;
  return false;
}

// Zero can stand for absence because byte 0 belongs to the tag, so no offset field can lie there.
uint32_t FieldAt(const Summary& s, OffsetKind kind) {
  for (uint32_t i = 0; i < s.offsetCount; ++i) {
    if (s.offsets[i].kind == kind) return s.offsets[i].at;
  }
  return 0;
}

}  // namespace vantrel
