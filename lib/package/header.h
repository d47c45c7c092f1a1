// The package header reader: the summary, the name map and the export map of a legacy package
// file (.uasset, LegacyFileVersion -6 to -9, versioned or unversioned), and whether the header
// reads as consistent. An unversioned file does not store its object version: the reader tries
// the field layout of every object version its LegacyFileVersion allows and keeps those under
// which the whole header is consistent. A package is recognised when at least one layout fits
// and all that fit put every offset field, name entry and the summary's strings in the same
// places.
//
// The reader looks only at the bytes it is given, checks every length, count and offset against
// them in 64-bit arithmetic, and allocates only in proportion to what it has checked against
// the buffer. It prints nothing.
#ifndef VANTREL_PACKAGE_HEADER_H
#define VANTREL_PACKAGE_HEADER_H

#include <stdint.h>

#include <vector>

namespace vantrel {

// A run of object versions under which a header reads as consistent. A UE4 run has
// ue5Min = ue5Max = 0. From UE5 1010 on, export records may or may not hold the script
// serialisation offsets; scriptOffsets says which.
struct VersionRange {
  int32_t ue4Min, ue4Max;
  int32_t ue5Min, ue5Max;
  bool scriptOffsets;
};

// The absolute file offsets a header holds: they count from the start of the file (a split
// package's SerialOffsets as if .uasset and .uexp were one file).
enum class OffsetKind : uint8_t {
  kTotalHeaderSize,
  kNameOffset,
  kSoftObjectPathsOffset,
  kGatherableTextDataOffset,
  kExportOffset,
  kImportOffset,
  kCellExportOffset,
  kCellImportOffset,
  kMetaDataOffset,
  kDependsOffset,
  kSoftPackageReferencesOffset,
  kSearchableNamesOffset,
  kThumbnailTableOffset,
  kImportTypeHierarchiesOffset,
  kAssetRegistryDataOffset,
  kBulkDataStartOffset,
  kWorldTileInfoDataOffset,
  kPreloadDependencyOffset,
  kPayloadTocOffset,
  kDataResourceOffset,
  kSerialOffset,                  // export `index`'s SerialOffset
  kThumbnailOffset,               // thumbnail table entry `index`'s data offset (editor)
  kAssetRegistryDependencyOffset  // the asset registry data's DependencyDataOffset (editor)
};

struct OffsetField {
  uint32_t at;    // position of the field in the file
  uint8_t width;  // 4 or 8 bytes, little-endian
  OffsetKind kind;
  uint32_t index;  // export or thumbnail entry number; 0 for the others
  int64_t value;   // as stored, sign-extended (0 or -1: no such table)
};

struct ExportRecord {
  uint32_t at;  // position of the record
  int64_t serialSize;
  int64_t serialOffset;
  int32_t objectName;  // ObjectName: index into the name map
};

// An import record's names: indices into the name map (packageName -1 where the layout has
// no PackageName field).
struct ImportRecord {
  int32_t classPackage;
  int32_t className;
  int32_t objectName;
  int32_t packageName;
};

// Where and why a header does not read as consistent.
struct HeaderProblem {
  const char* what;  // a short text, e.g. "name entry runs past the end of the file"
  uint64_t at;       // the byte position concerned
};

struct PackageHeader {
  bool tagged;                // the file starts with the package tag
  int32_t legacyFileVersion;  // as stored (0 when the file is too short)
  bool versioned;             // FileVersionUE4 is stored (not 0)
  int32_t fileVersionUE4;     // as stored
  int32_t fileVersionUE5;     // as stored (0 below LegacyFileVersion -8)
  // The summary names layouts the reader knows: the package tag, a LegacyFileVersion of -6 to
  // -9 and, in a versioned file, object versions that LegacyFileVersion allows (also when the
  // file ends inside the version words). Such a header that is not recognised is damaged or
  // ambiguous (package/damage.h), not a file of another kind.
  bool knownLayout;

  // Every run of object versions under which the header reads as consistent, in ascending
  // order: the field layouts that fit.
  std::vector<VersionRange> versions;
  // At least one layout fits and all that fit agree on every position below.
  bool recognised;
  // When not recognised: the first problem under the layout that read furthest, or where the
  // fitting layouts disagree. Its text is "" for a recognised header.
  HeaderProblem problem;

  // The rest is filled in as the first fitting layout reads it (and is meaningful when
  // `layouts` is not empty).
  bool cooked;              // PackageFlags has PKG_FilterEditorOnly
  uint32_t packageFlagsAt;  // the PackageFlags field, right behind the summary's string
  uint32_t packageNameAt;   // UE5: the summary PackageName's length field; 0 in UE4
  int32_t totalHeaderSize;
  uint32_t nameOffset;
  uint32_t nameCount;
  bool nameHashes;                    // each name entry ends in two 16-bit hashes (UE4 >= 504)
  std::vector<uint32_t> nameEntries;  // position of each name entry's length field
  uint32_t exportOffset;
  uint32_t exportCount;
  uint32_t exportRecordSize;
  std::vector<ExportRecord> exports;
  // Every absolute offset field of the header, in file order.
  std::vector<OffsetField> offsets;

  // What names the header gives other packages and itself, for a recognised header:
  std::vector<ImportRecord> imports;
  // Soft package references: name indices (object version 514 and later), or before that the
  // positions of their FStrings' length fields.
  std::vector<int32_t> softPackageReferenceNames;
  std::vector<uint32_t> softPackageReferenceStrings;
  // Editor packages: the positions of the length fields of the thumbnail table's and the
  // asset registry's FStrings (class names and object paths, tags), in file order.
  std::vector<uint32_t> tableStrings;
};

// Reads the header of a package held whole in data[0, size). Always fills *header; true when
// the package is recognised (header->recognised).
bool ReadPackageHeader(const char* data, uint32_t size, PackageHeader* header);

// The number of the name entry whose length field is at `at`, or -1 when none is.
int64_t NameEntryAt(const PackageHeader& header, uint32_t at);

}  // namespace vantrel

#endif
