/*
 * Writes a package front to back into one growing vector. The summary comes first, with zeros
 * where offsets belong; their positions are remembered and filled in as each table is reached.
 * Names, imports, exports and the smaller tables follow, then the export data. Where the data
 * starts is known only once the header is complete, so the exports' data offsets are set in a
 * second pass. Header offsets are 32 bits wide, so the header must stay below 4 GiB.
 */
#include "real_packages.h"

#include <stdint.h>
#include <string.h>

#include "name_hash.h"
#include "packages.h"

namespace vantrel_bench {

namespace {

// Lowest byte first: 864, which is 0x360, becomes 60 03 00 00.
void Put32(std::vector<char>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
}
void Put64(std::vector<char>& b, uint64_t v) {
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
}
// Overwrites bytes already in the vector, so the field must have been reserved with a Put call of
// the same width.
void Set32(std::vector<char>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
void Set64(std::vector<char>& b, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
// The length counts the closing zero: "None" is written as 5 and then five bytes.
void PutString(std::vector<char>& b, const std::string& s) {
  Put32(b, static_cast<uint32_t>(s.size() + 1));
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}

}  // namespace

std::vector<char> MakeCookedPackage(const std::string& name, size_t nameCount, size_t exportCount,
                                    size_t dataSize) {
  // The import and exports below refer to names by index, so the order of these entries matters.
  std::vector<std::string> names = {
      "/Game/Characters/" + name, name, "/Script/CoreUObject", "Class", "None", "Package"};
  // Filler numbers start at the index, so the first is Name_6. A nameCount below six still gives
  // the six fixed names, which is why the summary writes names.size().
  for (size_t i = names.size(); i < nameCount; ++i) names.push_back("Name_" + std::to_string(i));
  std::vector<char> b;
  // Summary of a cooked 4.27 package: the offsets are filled in once the tables are laid out.
  Put32(b, 0x9E2A83C1u);
  Put32(b, static_cast<uint32_t>(-7));
  Put32(b, 864);
  Put32(b, 0), Put32(b, 0), Put32(b, 0);  // FileVersionUE4, licensee, custom versions
  const size_t totalHeaderSize = b.size();
  Put32(b, 0);
  PutString(b, "None");
  Put32(b, 0x80000000u);
  Put32(b, static_cast<uint32_t>(names.size()));
  const size_t nameOffset = b.size();
  Put32(b, 0);
  Put32(b, 0), Put32(b, 0);  // gatherable text
  Put32(b, static_cast<uint32_t>(exportCount));
  const size_t exportOffset = b.size();
  Put32(b, 0);
  Put32(b, 1);
  const size_t importOffset = b.size();
  Put32(b, 0);
  const size_t dependsOffset = b.size();
  Put32(b, 0);
  Put32(b, 0);
  const size_t softReferencesOffset = b.size();
  Put32(b, 0);
  const size_t searchableNamesOffset = b.size();
  Put32(b, 0);
  Put32(b, 0);                                                            // ThumbnailTableOffset
  for (int i = 0; i < 16; ++i) b.push_back(static_cast<char>(0x91 + i));  // Guid
  Put32(b, 1), Put32(b, static_cast<uint32_t>(exportCount)),
      Put32(b, static_cast<uint32_t>(names.size()));
  for (int k = 0; k < 2; ++k) {  // engine versions: zeros and an empty branch
    for (int i = 0; i < 10; ++i) b.push_back(0);
    Put32(b, 0);
  }
  Put32(b, 0), Put32(b, 0), Put32(b, 0), Put32(b, 0);  // compression, chunks, source, cook list
  const size_t assetRegistryOffset = b.size();
  Put32(b, 0);
  const size_t bulkDataStartOffset = b.size();
  Put64(b, 0);
  Put32(b, 0), Put32(b, 0);  // world tile info, chunk ids
  Put32(b, static_cast<uint32_t>(-1));
  const size_t preloadOffset = b.size();
  Put32(b, 0);

  Set32(b, nameOffset, static_cast<uint32_t>(b.size()));
  for (const std::string& n : names) {
    PutString(b, n);
    // Both hashes follow the string as 16-bit values, low byte first.
    const uint16_t hashes[2] = {vantrel_test::NonCasePreservingNameHash(n),
                                vantrel_test::CasePreservingNameHash(n)};
    for (uint16_t h : hashes)
      b.push_back(static_cast<char>(h)), b.push_back(static_cast<char>(h >> 8));
  }
  Set32(b, importOffset, static_cast<uint32_t>(b.size()));
  // The one import, as name indexes each paired with a zero number: 2 is /Script/CoreUObject, 3 is
  // Class and 5 is Package. The unpaired zero before the 5 is its outer.
  Put32(b, 2), Put32(b, 0), Put32(b, 3), Put32(b, 0), Put32(b, 0), Put32(b, 5), Put32(b, 0);
  Set32(b, exportOffset, static_cast<uint32_t>(b.size()));
  std::vector<size_t> serialFields;
  // The division rounds down and the last export takes the rest: 100 bytes over 3 exports give 33,
  // 33 and 34. The test avoids dividing by zero.
  const size_t each = exportCount == 0 ? 0 : dataSize / exportCount;
  for (size_t e = 0; e < exportCount; ++e) {
    // An entry takes 104 bytes in all. The -1 points at the first import.
    Put32(b, static_cast<uint32_t>(-1)), Put32(b, 0), Put32(b, 0), Put32(b, 0);
    // The remainder keeps the index inside the name table when there are more exports than names.
    Put32(b, static_cast<uint32_t>(e % names.size())), Put32(b, 0);
    Put32(b, 0x0F);
    const size_t size = e + 1 == exportCount ? dataSize - each * e : each;
    Put64(b, size);
    // Remembers where this export's data offset goes.
    serialFields.push_back(b.size());
    Put64(b, 0);
    for (int i = 0; i < 3; ++i) Put32(b, 0);
    for (int i = 0; i < 16; ++i) b.push_back(0);
    Put32(b, 0), Put32(b, 0), Put32(b, e == 0 ? 1 : 0);
    Put32(b, static_cast<uint32_t>(-1)), Put32(b, 0), Put32(b, 0), Put32(b, 0), Put32(b, 0);
  }
  Set32(b, dependsOffset, static_cast<uint32_t>(b.size()));
  // An empty dependency list, just a zero count, for each export.
  for (size_t e = 0; e < exportCount; ++e) Put32(b, 0);
  // The soft reference table is empty, so it shares its offset with the table after it.
  Set32(b, softReferencesOffset, static_cast<uint32_t>(b.size()));
  Set32(b, searchableNamesOffset, static_cast<uint32_t>(b.size()));
  Put32(b, 0);
  Set32(b, assetRegistryOffset, static_cast<uint32_t>(b.size()));
  Put32(b, 0);
  const size_t header = b.size();
  Set32(b, preloadOffset, static_cast<uint32_t>(header));
  Set32(b, totalHeaderSize, static_cast<uint32_t>(header));
  size_t serial = header;
  // Must split the data exactly as the export loop did, or offsets and sizes would disagree. With
  // 33, 33 and 34 bytes the offsets are header, header + 33 and header + 66.
  for (size_t e = 0; e < exportCount; ++e) {
    Set64(b, serialFields[e], serial);
    serial += e + 1 == exportCount ? dataSize - each * e : each;
  }
  Set64(b, bulkDataStartOffset, serial);
  // Export data: package-like text that never holds the name (the fixed-position packages'
  // filler), then the closing tag.
  const std::vector<char> text = MakePackage(name, dataSize + 4096, Body::kText);
  b.insert(b.end(), text.end() - static_cast<ptrdiff_t>(dataSize), text.end());
  Put32(b, 0x9E2A83C1u);
  return b;
}

}  // namespace vantrel_bench
