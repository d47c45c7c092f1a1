// The package format's positions and sizes that the rename relies on without reading the
// header: the one place they are written. All words are 32-bit little-endian.
#ifndef VANTREL_PACKAGE_FIXED_POSITIONS_H
#define VANTREL_PACKAGE_FIXED_POSITIONS_H

namespace vantrel {

// A name entry: a signed 32-bit length L, then L bytes of text ending in its zero, then 4 more
// bytes (the name's hashes). Its position is that of the length field, in front of the text.
constexpr unsigned int kStringToEntry = 4;
constexpr unsigned int kNameEntryOverhead = 8;  // an entry occupies L + 8 bytes

// The summary words that a cooked, unversioned 4.14 package keeps its offsets in, in the order
// they are shifted: TotalHeaderSize, ExportOffset, ImportOffset, SoftPackageReferencesOffset,
// AssetRegistryDataOffset, the low half of BulkDataStartOffset, PreloadDependencyOffset.
constexpr unsigned int kHeaderPatchOffsets[7] = {24, 61, 69, 81, 161, 165, 185};
// The last of those words ends here; a shorter package cannot be patched.
constexpr unsigned int kHeaderWordsEnd = 189;

// The word at 61 (ExportOffset) locates the export map; the word 32 bytes into it is the first
// export's SerialOffset, which is shifted too.
constexpr unsigned int kIndirectWordSource = 61;
constexpr unsigned int kIndirectWordDistance = 32;

}  // namespace vantrel

#endif
