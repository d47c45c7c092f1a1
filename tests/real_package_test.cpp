// The real-layout package builder, checked against the package format itself: a walker of its
// own reads each built package field by field as the format's summary table lists them, walks
// every table by its contents, and checks what a header must satisfy (tables back to back in
// the header order, export data contiguous, name hashes right); the 4.14 cooked layout's fixed
// positions are compared with the format's table of them.
#include "real_package.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bundled_samples.h"
#include "damaged_package.h"
#include "files.h"
#include "name_hash.h"
#include "base/utf.h"
#include "package/fixed_positions.h"
#include "package/name_hash.h"

namespace {

using vantrel_test::BuildRealPackage;
using vantrel_test::Bytes;
using vantrel_test::Layout;
using vantrel_test::LayoutNamed;
using vantrel_test::Layouts;
using vantrel_test::PackagePlan;
using vantrel_test::RealPackage;
using vantrel_test::StandardPlan;

// The walker's name hashes: the test kit's, worked out one byte at a time from the format's
// description (the builder writes the library's). An ANSI name updates the older CRC with one
// byte per character, a UTF-16 one with two.
uint16_t CaseHash(const std::u16string& name) { return vantrel_test::CasePreservingNameHash(name); }

// The walker holds every name as 16-bit units, so a name stored as ANSI is narrowed back to its
// single bytes here. Hashed as units it would feed two bytes per character and give another value.
uint16_t NoCaseHash(const std::u16string& name, bool utf16) {
  if (utf16) return vantrel_test::NonCasePreservingNameHash(name);
  std::string ansi;
  for (char16_t c : name) ansi.push_back(static_cast<char>(c));
  return vantrel_test::NonCasePreservingNameHash(ansi);
}

// The loop variable is unsigned so that a byte from 0x80 up is not sign-extended: 0xE9 becomes the
// unit 0x00E9, not 0xFFE9.
std::u16string Units(const std::string& ansi) {
  std::u16string u;
  for (unsigned char c : ansi) u.push_back(c);
  return u;
}

// The library's hashes of a name as a package stores it.
vantrel::NameHashes LibraryHashes(const std::string& ansi) {
  return vantrel::HashNarrowName(reinterpret_cast<const unsigned char*>(ansi.data()),
                                 static_cast<uint32_t>(ansi.size()));
}
vantrel::NameHashes LibraryHashes(const std::u16string& units) {
  // Each unit goes in low byte first, the order in which a package stores it. The length passed on
  // counts units, not bytes.
  std::vector<unsigned char> stored;
  for (char16_t c : units) stored.insert(stored.end(), {uint8_t(c), uint8_t(c >> 8)});
  return vantrel::HashWideName(stored.data(), static_cast<uint32_t>(units.size()));
}

// Encodes each unit by itself as one, two or three bytes. U+00C9 takes the middle branch: 0xC0 | 3
// is 0xC3 and 0x80 | 9 is 0x89.
std::string Utf8(const std::u16string& units) {
  std::string s;
  for (char16_t c : units) {  // no surrogates in these tests
    if (c < 0x80) {
      s += char(c);
    } else if (c < 0x800) {
      s += char(0xC0 | c >> 6), s += char(0x80 | (c & 0x3F));
    } else {
      s += char(0xE0 | c >> 12), s += char(0x80 | ((c >> 6) & 0x3F)), s += char(0x80 | (c & 0x3F));
    }
  }
  return s;
}

// 0xCBF43926 is the published check value of CRC-32 for these nine digits. The length of 9 leaves
// the literal's terminator out of the sum.
TEST(NameHash, CheckCrcsAreTheStandardOnes) {
  const unsigned char check[] = "123456789";
  EXPECT_EQ(0xCBF43926u, vantrel_test::Crc32(check, 9));
}

// Values worked out apart from this code (by a script from the format's description).
TEST(NameHash, KnownNames) {
  struct Case {
    const char* name;
    uint16_t noCase, withCase;
  };
  const Case cases[] = {{"None", 0x03F4, 0x0DC5},
                        {"Hero", 0x8F51, 0x4840},
                        {"hero", 0x8F51, 0x333D},  // folding a-z: same first hash only
                        {"/Script/CoreUObject", 0x49F8, 0x3E2D},
                        {"/Game/Chars/Villain", 0xAA09, 0x1E6D}};
  // The test kit's hashes and the library's are each held to the constants, not just to each
  // other, so an error that both share still fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.noCase, vantrel_test::NonCasePreservingNameHash(c.name));
    EXPECT_EQ(c.withCase, vantrel_test::CasePreservingNameHash(c.name));
    EXPECT_EQ(c.noCase, LibraryHashes(c.name).nonCasePreserving);
    EXPECT_EQ(c.withCase, LibraryHashes(c.name).casePreserving);
  }
}

TEST(NameHash, KnownUtf16Names) {
  struct Case {
    std::u16string name;
    uint16_t noCase, withCase;
  };
  const Case cases[] = {{u"\u00C9p\u00E9e", 0xE98E, 0xE60A},
                        {u"\u00DCber_Mesh", 0x3D48, 0x1B07},
                        {u"\u0414\u0440\u0430\u043A\u043E\u043D", 0x3A90, 0x47BE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    EXPECT_EQ(c.noCase, vantrel_test::NonCasePreservingNameHash(c.name));
    EXPECT_EQ(c.withCase, vantrel_test::CasePreservingNameHash(c.name));
    EXPECT_EQ(c.noCase, LibraryHashes(c.name).nonCasePreserving);
    EXPECT_EQ(c.withCase, LibraryHashes(c.name).casePreserving);
    // The way back through the library's own conversion must give the same units, which also
    // checks the Utf8 helper that the walker uses.
    EXPECT_EQ(c.name, vantrel::Utf16FromUtf8(Utf8(c.name)));
  }
}

// ---- The walker -------------------------------------------------------------------------

struct Field {
  // A value together with where it lies in the .uasset. A size of 0 marks a place that is recorded
  // without a number, as for FolderName.
  uint32_t pos = 0, size = 0;
  int64_t value = 0;
};

// The parts of an export record that later checks need. The two serial fields keep their positions
// as well, because the fixed-position test compares those.
struct Export {
  Field serialSize, serialOffset;
  int32_t classIndex, objectName;
};

// What one walk found. A walk that cannot read on returns early and leaves movingOffsets empty and
// the later tables out, so look at errors before relying on the other members.
struct Walk {
  std::vector<std::string> errors;
  std::map<std::string, Field> fields;   // summary fields by their names in the format
  std::vector<std::string> offsetNames;  // the absolute offsets among them, in file order
  std::vector<uint32_t> nameEntries;
  std::vector<std::string> names;
  std::vector<Export> exports;
  std::vector<RealPackage::Table> tables;  // as walked, with their contents
  std::vector<RealPackage::Field> movingOffsets;
  uint32_t summaryEnd = 0;
};

// A bounds-checked little-endian reader. The first failure clears ok for good; from then on Int
// returns 0 without touching the bytes, so loops driven by a count from the file also test ok. It
// keeps references, so the bytes and the Walk must outlive it.
class Cursor {
 public:
  Cursor(const Bytes& bytes, Walk& walk) : b_(bytes), walk_(walk) {}
  uint32_t pos = 0;
  bool ok = true;

  int64_t Int(uint32_t size) {
    // The sum is made in 64 bits because pos can come from a damaged offset. From 0xFFFFFFFF a
    // 4-byte read would wrap to 3 in 32 bits and pass the check.
    if (!ok || uint64_t(pos) + size > b_.size()) {
      Fail("read past the end at " + std::to_string(pos));
      pos += size;
      return 0;
    }
    uint64_t v = 0;
    for (uint32_t i = 0; i < size; ++i)
      v |= uint64_t(static_cast<unsigned char>(b_[pos + i])) << (8 * i);
    pos += size;
    // Four-byte values are sign-extended, so a stored FF FF FF FF reads as -1. The checks for
    // negative counts, import indices and UTF-16 lengths depend on it.
    return size == 4 ? int64_t(int32_t(uint32_t(v))) : int64_t(v);
  }
  int32_t I32() { return static_cast<int32_t>(Int(4)); }
  // Takes a 64-bit length so that a count times a record size is compared before it is narrowed. A
  // skip that fails leaves pos where it was.
  void Skip(uint64_t n) {
    if (!ok || uint64_t(pos) + n > b_.size()) {
      Fail("skip past the end at " + std::to_string(pos));
      return;
    }
    pos += uint32_t(n);
  }
  // The text as UTF-8; *utf16 tells whether it was stored as UTF-16, *units holds its units.
  std::string FString(bool* utf16 = nullptr, std::u16string* units = nullptr) {
    // The length counts the terminator. Its sign chooses the form: positive for bytes, negative
    // for 16-bit units, and 0 for an empty string that has no terminator at all.
    const int32_t len = I32();
    if (utf16) *utf16 = len < 0;
    if (len < 0) {
      // Widened before the sign is turned, since the lowest 32-bit value has no positive
      // counterpart in 32 bits.
      const uint64_t n = uint64_t(-int64_t(len));
      // The range test must stand before the two byte reads, which look at the last unit. Both of
      // its bytes have to be zero.
      if (!ok || uint64_t(pos) + 2 * n > b_.size() || b_[pos + 2 * n - 1] || b_[pos + 2 * n - 2]) {
        Fail("bad UTF-16 string at " + std::to_string(pos - 4));
        return "";
      }
      std::u16string u;
      // Stops one unit short to leave the terminator out: a length of -5 gives four units, while
      // pos still moves on by all ten bytes.
      for (uint64_t i = 0; i + 1 < n; ++i) {
        u.push_back(char16_t(uint8_t(b_[pos + 2 * i]) | uint8_t(b_[pos + 2 * i + 1]) << 8));
      }
      pos += uint32_t(2 * n);
      if (units) *units = u;
      return Utf8(u);
    }
    if (len == 0) {
      if (units) units->clear();
      return "";
    }
    if (!ok || uint64_t(pos) + uint32_t(len) > b_.size() || b_[pos + uint32_t(len) - 1] != '\0') {
      Fail("bad string at " + std::to_string(pos - 4));
      return "";
    }
    // Built by length and not up to the first zero, so zero bytes inside the text are kept; the
    // engine branch check sees them.
    std::string s(b_.data() + pos, size_t(len) - 1);
    pos += uint32_t(len);
    if (units) *units = Units(s);
    return s;
  }
  // A named summary field; offsets are remembered as such.
  int64_t Named(const std::string& name, uint32_t size, bool isOffset = false) {
    Field f;
    // The position is taken before Int moves the cursor. The field is entered even if the read
    // fails, then with the value 0.
    f.pos = pos;
    f.size = size;
    f.value = Int(size);
    walk_.fields[name] = f;
    if (isOffset) walk_.offsetNames.push_back(name);
    return f.value;
  }
  // Only the first fault is recorded, because whatever fails after it follows from it.
  void Fail(const std::string& what) {
    if (ok) walk_.errors.push_back(what);
    ok = false;
  }

 private:
  const Bytes& b_;
  Walk& walk_;
};

// Reads the summary exactly as the format's table lists its fields, for this layout.
void WalkSummary(const Bytes& b, const Layout& l, Walk& w, Cursor& c) {
  // The reads must stay in file order with each condition at its field's place, for no field says
  // what it is: a field read too much or too little shifts everything behind it. UE4 layouts carry
  // a UE5 version of 0 and so pass none of the v5 lower bounds.
  const int lfv = l.legacyFileVersion, v4 = l.ue4Version, v5 = l.ue5Version;
  const bool cooked = l.cooked;
  // The tag has its top bit set and Int returns it sign-extended, so the expected constant goes
  // through int32_t too. Without that the two would never be equal.
  if (c.Named("Tag", 4) != int64_t(int32_t(0x9E2A83C1u))) c.Fail("tag");
  c.Named("LegacyFileVersion", 4);
  if (lfv != -4) c.Named("LegacyUE3Version", 4);
  c.Named("FileVersionUE4", 4);
  if (lfv <= -8) c.Named("FileVersionUE5", 4);
  c.Named("FileVersionLicenseeUE", 4);
  // From 1016 on TotalHeaderSize stands in front of the custom versions, before that behind them.
  // The two conditions exclude each other, so it is read exactly once.
  if (v5 >= 1016) {
    c.Skip(20);
    c.Named("TotalHeaderSize", 4, true);
  }
  const int32_t customs = int32_t(c.Named("CustomVersionCount", 4));
  // A negative count is held at 0. Cast as it is, -1 would become a skip of 2^64 - 20, which from
  // position 24 wraps to 4, passes the range check and moves the cursor backwards. The count
  // itself is reported later.
  c.Skip(20ull * uint64_t(std::max(customs, 0)));
  if (v5 < 1016) c.Named("TotalHeaderSize", 4, true);
  // Only the position matters here, and the size of 0 keeps FieldAt from matching it. In UE4 the
  // text is None, 4 + 5 bytes, and that fixed length is what gives the fields behind it fixed
  // positions in cooked headers.
  w.fields["FolderName"] = Field{c.pos, 0, 0};
  const std::string folder = c.FString();
  if (v5 == 0 && folder != "None") c.Fail("FolderName " + folder);
  c.Named("PackageFlags", 4);
  c.Named("NameCount", 4);
  c.Named("NameOffset", 4, true);
  if (v5 >= 1008) {
    c.Named("SoftObjectPathsCount", 4);
    c.Named("SoftObjectPathsOffset", 4, true);
  }
  if (!cooked && v4 >= 516) c.FString();  // LocalizationId
  if (v4 >= 459) {
    c.Named("GatherableTextDataCount", 4);
    c.Named("GatherableTextDataOffset", 4, true);
  }
  c.Named("ExportCount", 4);
  c.Named("ExportOffset", 4, true);
  c.Named("ImportCount", 4);
  c.Named("ImportOffset", 4, true);
  if (v5 >= 1015) {
    c.Named("CellExportCount", 4);
    c.Named("CellExportOffset", 4, true);
    c.Named("CellImportCount", 4);
    c.Named("CellImportOffset", 4, true);
  }
  if (v5 >= 1014) c.Named("MetaDataOffset", 4, true);
  c.Named("DependsOffset", 4, true);
  if (v4 >= 384) {
    c.Named("SoftPackageReferencesCount", 4);
    c.Named("SoftPackageReferencesOffset", 4, true);
  }
  if (v4 >= 510) c.Named("SearchableNamesOffset", 4, true);
  c.Named("ThumbnailTableOffset", 4, true);
  if (v5 >= 1018) {
    c.Named("ImportTypeHierarchiesCount", 4);
    c.Named("ImportTypeHierarchiesOffset", 4, true);
  }
  if (v5 < 1016) c.Skip(16);  // Guid
  if (!cooked && v4 >= 518) c.Skip(v4 <= 519 ? 32 : 16);
  const int32_t generations = int32_t(c.Named("GenerationCount", 4));
  c.Skip(8ull * uint64_t(std::max(generations, 0)));
  // From 444 on the version record stands twice in a row. Before 336 it is a bare 4-byte number
  // without a branch string.
  for (int version = 0; version < (v4 >= 444 ? 2 : 1); ++version) {
    if (v4 >= 336) {
      c.Skip(10);
      const std::string branch = c.FString();
      // A branch counts as blank when it is empty or made of zero characters only;
      // find_first_not_of gives npos for both.
      if (cooked && branch.find_first_not_of('\0') != std::string::npos)
        c.Fail("cooked engine branch");
    } else {
      c.Skip(4);
    }
  }
  c.Named("CompressionFlags", 4);
  if (c.Named("CompressedChunkCount", 4) != 0) c.Fail("compressed chunks");
  c.Named("PackageSource", 4);
  const int32_t additional = int32_t(c.Named("AdditionalPackagesToCookCount", 4));
  // Testing ok ends the loop at the first failed read. Otherwise a damaged count could keep it
  // turning for up to two billion rounds.
  for (int32_t i = 0; i < additional && c.ok; ++i) c.FString();
  if (lfv > -7) c.Named("NumTextureAllocations", 4);
  c.Named("AssetRegistryDataOffset", 4, true);
  c.Named("BulkDataStartOffset", 8, true);
  if (v4 >= 224) c.Named("WorldTileInfoDataOffset", 4, true);
  if (v4 >= 326) {
    const int32_t chunks = int32_t(c.Named("ChunkIDCount", 4));
    c.Skip(4ull * uint64_t(std::max(chunks, 0)));
  } else if (v4 >= 278) {
    c.Skip(4);
  }
  if (v4 >= 507) {
    c.Named("PreloadDependencyCount", 4);
    c.Named("PreloadDependencyOffset", 4, true);
  }
  if (v5 >= 1001) c.Named("NamesReferencedFromExportDataCount", 4);
  if (v5 >= 1002) c.Named("PayloadTocOffset", 8, true);
  if (v5 >= 1009) c.Named("DataResourceOffset", 4, true);
  // For a cooked package this must equal NameOffset, which shows that no field was missed or read
  // twice.
  w.summaryEnd = c.pos;
  (void)b;
}

// A field the layout lacks reads as 0, just like one that holds 0. Where the difference matters,
// callers test the version first.
int64_t Value(const Walk& w, const std::string& name) {
  auto it = w.fields.find(name);
  return it == w.fields.end() ? 0 : it->second.value;
}

// Walks the package: summary, then each table from its offset by its contents, then the
// export data; collects every fault against what a consistent header must satisfy.
// With allowPadding, zero bytes may lie between the tables of a cooked header.
Walk WalkPackage(const RealPackage& p, const Layout& l, bool allowPadding = false) {
  Walk w;
  const Bytes& b = p.uasset;
  Cursor c(b, w);
  WalkSummary(b, l, w, c);
  // Every later step starts from an offset or a count in the summary, so nothing more can be
  // checked once it fails to read.
  if (!c.ok) return w;
  const int v4 = l.ue4Version, v5 = l.ue5Version;
  const bool editor = !l.cooked;
  // Records a broken rule and lets the walk go on, so one package can report several. The cursor's
  // Fail is for bytes that cannot be read, and it stops the reading.
  auto fail = [&](const std::string& what) { w.errors.push_back(what); };
  auto add = [&](const std::string& name, uint32_t start, uint32_t end) {
    w.tables.push_back({name, start, end});
  };
  const int32_t nameCount = int32_t(Value(w, "NameCount"));
  const int32_t importCount = int32_t(Value(w, "ImportCount"));
  const int32_t exportCount = int32_t(Value(w, "ExportCount"));
  // Reads the 8 bytes of a name reference and checks the first word against the name count. The
  // index is returned even when it is out of range.
  auto fname = [&](Cursor& t) {
    const int32_t index = t.I32();
    t.I32();
    if (index < 0 || index >= nameCount) fail("name index " + std::to_string(index));
    return index;
  };
  // Negative indices stand for imports, positive ones for exports, and 0 for no object. With 3
  // imports and 2 exports, -3 to 2 is accepted.
  auto object = [&](int32_t index) {
    if (index < -importCount || index > exportCount) fail("object index " + std::to_string(index));
  };

  if (l.cooked && w.summaryEnd != Value(w, "NameOffset"))
    fail("summary does not end at NameOffset");
  for (const auto& f : w.fields) {  // counts are never negative; -1 preload dependencies: none
    // The length test comes first because size() - 5 would wrap for a short name such as Tag, and
    // compare would then throw.
    const bool count = f.first.size() > 5 && f.first.compare(f.first.size() - 5, 5, "Count") == 0;
    if (count && f.second.value < (f.first == "PreloadDependencyCount" ? -1 : 0))
      fail(f.first + " < 0");
  }

  // Name map.
  c.pos = uint32_t(Value(w, "NameOffset"));
  // The cursor steps through the entries one by one, as their lengths differ. The place where it
  // stops is the table's end, which the order check below compares with the next table's start.
  for (int32_t i = 0; i < nameCount && c.ok; ++i) {
    w.nameEntries.push_back(c.pos);
    bool utf16 = false;
    std::u16string units;
    const std::string name = c.FString(&utf16, &units);
    w.names.push_back(name);
    if (v4 >= 504) {
      const uint32_t hashes = uint32_t(c.I32());
      // The low half holds the hash that ignores case and the high half the one that keeps it:
      // Hero has 0x8F51 and 0x4840, stored as 0x48408F51. A stored 0 is accepted without a
      // comparison.
      if (hashes != 0 &&
          (uint16_t(hashes) != NoCaseHash(units, utf16) || (hashes >> 16) != CaseHash(units))) {
        fail("hashes of " + name);
      }
    }
  }
  add("NameMap", uint32_t(Value(w, "NameOffset")), c.pos);
  // Entered with equal start and end, so that the table still takes its place in the order check.
  // A count other than 0 is reported, since its entries would go unread.
  if (v5 >= 1008) {
    if (Value(w, "SoftObjectPathsCount") != 0) fail("soft object paths are not walked");
    add("SoftObjectPaths", uint32_t(Value(w, "SoftObjectPathsOffset")),
        uint32_t(Value(w, "SoftObjectPathsOffset")));
  }
  // An offset of 0 means that the header has no such table, so none is entered. Entering it at 0
  // would break the order check.
  if (v4 >= 459 && Value(w, "GatherableTextDataOffset") != 0) {
    if (Value(w, "GatherableTextDataCount") != 0) fail("gatherable text is not walked");
    add("GatherableText", uint32_t(Value(w, "GatherableTextDataOffset")),
        uint32_t(Value(w, "GatherableTextDataOffset")));
  }

  // A record is at least 28 bytes: two names of 8, an object index of 4 and another name of 8.
  // Editor packages add a name from 520 on, and version 1003 adds 4 bytes.
  c.pos = uint32_t(Value(w, "ImportOffset"));
  for (int32_t i = 0; i < importCount && c.ok; ++i) {
    fname(c), fname(c);
    object(c.I32());
    fname(c);
    if (editor && v4 >= 520) fname(c);
    if (v5 >= 1003) c.I32();
  }
  add("Imports", uint32_t(Value(w, "ImportOffset")), c.pos);

  c.pos = uint32_t(Value(w, "ExportOffset"));
  int64_t preloadSum = 0;
  // Export records carry no length of their own, so every read and skip below has to fit the
  // version exactly. A wrong width shows up at the latest where the next table does not begin at
  // the end found here.
  for (int32_t i = 0; i < exportCount && c.ok; ++i) {
    Export e{};
    e.classIndex = c.I32();
    object(e.classIndex);
    object(c.I32());
    if (v4 >= 508) object(c.I32());
    object(c.I32());
    e.objectName = fname(c);
    c.I32();
    // From 511 on the size and the offset take 8 bytes each, which also moves everything behind
    // them in the record.
    const uint32_t width = v4 >= 511 ? 8 : 4;
    // Braces evaluate from left to right, so c.pos is taken before Int moves it. Parentheses would
    // not promise that order.
    e.serialSize = Field{c.pos, width, c.Int(width)};
    e.serialOffset = Field{c.pos, width, c.Int(width)};
    c.Skip(12);
    if (v5 < 1005) c.Skip(16);
    if (v5 >= 1006) c.Skip(4);
    c.Skip(4);
    if (v4 >= 365) c.Skip(4);
    if (v4 >= 485) c.Skip(4);
    if (v5 >= 1003) c.Skip(4);
    // The preload entries of all exports form one list. An export names the index of its first
    // entry and four counts, whose sum is its share of the list.
    if (v4 >= 507) {
      const int32_t first = c.I32();
      int64_t n = 0;  // wide: damaged headers hold any counts
      for (int k = 0; k < 4; ++k) {
        const int32_t count = c.I32();
        if (count < 0) fail("negative preload dependency count of export " + std::to_string(i));
        n += count;
      }
      // The shares must follow each other: with 3, 0 and 2 entries, the third export has to start
      // at 3. An export without entries may hold any first index.
      if (n > 0 && first != preloadSum)
        fail("FirstExportDependency of export " + std::to_string(i));
      preloadSum += n;
    }
    // The flag belongs to the package and not to the export, so either all the records have these
    // 16 bytes or none has.
    if (v5 >= 1010 && !(Value(w, "PackageFlags") & 0x2000)) c.Skip(16);
    w.exports.push_back(e);
  }
  add("Exports", uint32_t(Value(w, "ExportOffset")), c.pos);
  if (v5 >= 1015) {
    add("CellExports", uint32_t(Value(w, "CellExportOffset")),
        uint32_t(Value(w, "CellExportOffset")));
    add("CellImports", uint32_t(Value(w, "CellImportOffset")),
        uint32_t(Value(w, "CellImportOffset")));
  }

  // Depends map: behind the export map when its offset is 0 (4.14/4.15 cooks).
  const uint32_t depends = Value(w, "DependsOffset") ? uint32_t(Value(w, "DependsOffset")) : c.pos;
  // Comparing the two conditions catches both mistakes: a 0 in a layout that should have an
  // offset, and an offset in a layout that must hold 0.
  if ((Value(w, "DependsOffset") == 0) != (l.cooked && v4 < 511)) {
    fail("DependsOffset is 0 exactly in 4.14/4.15 cooks");
  }
  // One list for each export, in export order: a count, then that many object indices. An export
  // without dependencies still takes the 4 bytes of its count.
  c.pos = depends;
  for (int32_t i = 0; i < exportCount && c.ok; ++i) {
    const int32_t n = c.I32();
    for (int32_t k = 0; k < n && c.ok; ++k) object(c.I32());
  }
  add("Depends", depends, c.pos);

  if (v4 >= 384) {
    c.pos = uint32_t(Value(w, "SoftPackageReferencesOffset"));
    // From 514 on an entry is a name reference of 8 bytes, before that a string of its own. Read
    // the wrong way, the table would end in the wrong place.
    for (int64_t i = 0; i < Value(w, "SoftPackageReferencesCount") && c.ok; ++i) {
      if (v4 >= 514) {
        fname(c);
      } else {
        c.FString();
      }
    }
    add("SoftPackageReferences", uint32_t(Value(w, "SoftPackageReferencesOffset")), c.pos);
  }
  if (v4 >= 510 && Value(w, "SearchableNamesOffset")) {
    c.pos = uint32_t(Value(w, "SearchableNamesOffset"));
    const int32_t n = c.I32();
    for (int32_t i = 0; i < n && c.ok; ++i) {
      object(c.I32());
      const int32_t m = c.I32();
      for (int32_t k = 0; k < m && c.ok; ++k) fname(c);
    }
    add("SearchableNames", uint32_t(Value(w, "SearchableNamesOffset")), c.pos);
  }
  if (Value(w, "ThumbnailTableOffset")) {
    const uint32_t table = uint32_t(Value(w, "ThumbnailTableOffset"));
    c.pos = table;
    const int32_t n = c.I32();
    // Starts at the table itself and is lowered to the smallest data offset found. With no
    // thumbnails the data table is therefore empty and sits right in front of the thumbnail table.
    uint32_t dataStart = table;
    for (int32_t i = 0; i < n && c.ok; ++i) {
      c.FString(), c.FString();
      const std::string name = "ThumbnailOffset[" + std::to_string(i) + "]";
      // These offsets lie in the table and not in the summary, but they are absolute as well.
      // Listing them here makes them part of movingOffsets, which the builder's report must match.
      w.offsetNames.push_back(name);
      w.fields[name] = Field{c.pos, 4, 0};
      w.fields[name].value = c.I32();
      dataStart = std::min(dataStart, uint32_t(w.fields[name].value));
    }
    add("ThumbnailData", dataStart, table);  // not read: fills the gap in front of the table
    add("ThumbnailTable", table, c.pos);
  }
  const uint32_t registry = uint32_t(Value(w, "AssetRegistryDataOffset"));
  c.pos = registry;
  const bool dependencyData = editor && v4 >= 521;
  if (dependencyData)
    w.offsetNames.push_back("DependencyDataOffset"), c.Named("DependencyDataOffset", 8);
  const int32_t assets = c.I32();
  for (int32_t i = 0; i < assets && c.ok; ++i) {
    c.FString(), c.FString();
    const int32_t tags = c.I32();
    // Each tag is a pair of strings, hence the factor 2. It is applied in 64 bits because a
    // damaged count above 2^30 would overflow an int32_t.
    for (int64_t k = 0; k < 2 * int64_t(tags) && c.ok; ++k) c.FString();
  }
  add("AssetRegistry", registry, c.pos);
  const uint32_t total = uint32_t(Value(w, "TotalHeaderSize"));
  if (v4 >= 507) {
    const uint32_t preload = uint32_t(Value(w, "PreloadDependencyOffset"));
    const int64_t count = Value(w, "PreloadDependencyCount");
    // With -1 there is no list, yet the offset still has to hold TotalHeaderSize. For the sum over
    // the exports below, -1 counts as 0.
    if (count == -1 && preload != total)
      fail("no preload dependencies, offset not TotalHeaderSize");
    if ((count == -1 ? 0 : count) != preloadSum) fail("PreloadDependencyCount");
    c.pos = preload;
    for (int64_t i = 0; i < count && c.ok; ++i) object(c.I32());
    if (dependencyData) {  // not read: from its offset to the next table
      add("AssetDependencyData", uint32_t(Value(w, "DependencyDataOffset")), preload);
    }
    add("PreloadDependencies", preload, c.pos);
  } else if (dependencyData) {
    add("AssetDependencyData", uint32_t(Value(w, "DependencyDataOffset")), total);
  }
  // The cursor has already recorded why it stopped. Judging the order of a partial set of tables
  // would only add faults that follow from that one.
  if (!c.ok) return w;

  // Data resources (UE5 1009 and later): entries describing payloads in the bulk data.
  const int64_t resources = v5 >= 1009 ? Value(w, "DataResourceOffset") : -1;
  std::vector<std::pair<int64_t, int64_t>> payloads;  // offset, size inside the bulk data
  if (resources != -1 && resources != 0) {
    c.pos = uint32_t(resources);
    const int32_t version = c.I32(), count = c.I32();
    if (version != 1 && version != 2) fail("data resource version");
    // An entry takes 44 bytes in version 1 and 45 in version 2, which has one byte more behind the
    // first word.
    for (int32_t i = 0; i < count && c.ok; ++i) {
      c.Int(4);
      if (version == 2) c.Skip(1);
      // This offset counts from the start of the bulk data and not of the file, so it is no moving
      // offset and is only checked against the bulk data's length.
      const int64_t offset = c.Int(8);
      c.Int(8);  // duplicate offset
      const int64_t size = c.Int(8);
      c.Int(8);  // raw size
      object(c.I32());
      c.Int(4);
      payloads.push_back({offset, size});
    }
    add("DataResources", uint32_t(resources), c.pos);
  }
  if (!c.ok) return w;

  // The tables in the header order (a cooked header holds some of them), back to back from
  // NameOffset to TotalHeaderSize.
  const std::vector<std::string> order = {"NameMap",
                                          "SoftObjectPaths",
                                          "GatherableText",
                                          "Imports",
                                          "Exports",
                                          "CellExports",
                                          "CellImports",
                                          "Depends",
                                          "SoftPackageReferences",
                                          "SearchableNames",
                                          "ThumbnailData",
                                          "ThumbnailTable",
                                          "AssetRegistry",
                                          "AssetDependencyData",
                                          "PreloadDependencies",
                                          "DataResources"};
  std::vector<RealPackage::Table> sorted = w.tables;
  // The place of a table in the order above. An unknown name gives order.size(), which the loop
  // below reports.
  auto rank = [&](const std::string& n) {
    return std::find(order.begin(), order.end(), n) - order.begin();
  };
  // Empty tables start where the next table starts, so the start alone does not decide. The rank
  // puts an empty SoftObjectPaths in front of the Imports that begin at the same byte; without it,
  // a correct header could be reported as out of order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const RealPackage::Table& a, const RealPackage::Table& t) {
                     return a.start != t.start ? a.start < t.start : rank(a.name) < rank(t.name);
                   });
  // Holds the end of the table before. Since each start must equal it, a gap and an overlap are
  // both found by one comparison.
  uint32_t at = uint32_t(Value(w, "NameOffset"));
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (size_t(rank(sorted[i].name)) >= order.size())
      fail(sorted[i].name + " is not in the header order");
    if (i && rank(sorted[i].name) < rank(sorted[i - 1].name))
      fail(sorted[i].name + " out of order");
    // The first tests make the range valid before all_of walks it: the start lies behind at and
    // within the bytes. A gap counts as padding only if every byte in it is zero.
    const bool padded =
        allowPadding && l.cooked && sorted[i].start > at && sorted[i].start <= b.size() &&
        std::all_of(b.begin() + at, b.begin() + sorted[i].start, [](char ch) { return ch == 0; });
    if (sorted[i].start != at && !padded)
      fail(sorted[i].name + " does not start where the one before ends");
    if (sorted[i].end < sorted[i].start) fail(sorted[i].name + " runs backwards");
    at = sorted[i].end;
  }
  // The same rule for the stretch between the last table and TotalHeaderSize, which no table's
  // start would cover.
  const bool paddedEnd =
      allowPadding && l.cooked && at < total && total <= b.size() &&
      std::all_of(b.begin() + at, b.begin() + total, [](char ch) { return ch == 0; });
  if (at != total && !paddedEnd) fail("the last table does not end at TotalHeaderSize");

  // Export data: export after export from TotalHeaderSize; bulk data and the tag behind it.
  uint64_t next = total;
  // Offsets run on from the header as if the .uexp followed it directly. With a header of 1000
  // bytes and exports of 40 and 60, they must be 1000 and 1040, and next ends at 1100.
  for (size_t i = 0; i < w.exports.size(); ++i) {
    if (uint64_t(w.exports[i].serialOffset.value) != next)
      fail("export " + std::to_string(i) + " not back to back");
    next += uint64_t(w.exports[i].serialSize.value);
  }
  // BulkDataStartOffset counts over both files together, so it is checked against the joined
  // bytes. For a single-file package this is just the .uasset.
  const Bytes whole = [&] {
    Bytes all = p.uasset;
    all.insert(all.end(), p.uexp.begin(), p.uexp.end());
    return all;
  }();
  if (l.split && b.size() != total) fail("the .uasset of a split package is not the header");
  if (!l.split && !p.uexp.empty()) fail(".uexp for a single-file package");
  const uint64_t bulk = uint64_t(Value(w, "BulkDataStartOffset"));
  if (bulk < next) fail("BulkDataStartOffset in front of the export data's end");
  // A package with legacy version -9 or lower has no closing tag, so its bulk data may run to the
  // very last byte.
  const bool tag = l.legacyFileVersion > -9;
  const uint64_t dataEnd = whole.size() - (tag ? 4 : 0);  // behind the bulk data: the tag
  if (bulk > dataEnd) fail("BulkDataStartOffset past the end");
  // Bulk data fills what lies behind the exports; without any it starts at the tag.
  if (!l.bulkData && bulk != dataEnd)
    fail("BulkDataStartOffset is not the total size less the tag");
  // With bulk data in the layout, the start is tied to the end of the exports; without it, the
  // check above ties it to the tag.
  if (l.bulkData && bulk != next) fail("bulk data does not follow the export data");
  int64_t payloadEnd = 0;
  for (const auto& payload : payloads) {
    // The signs are tested first, because a negative sum cast to unsigned would be a huge number
    // instead of a clear fault.
    if (payload.first < 0 || payload.second < 0 ||
        uint64_t(payload.first + payload.second) > dataEnd - bulk) {
      fail("data resource outside the bulk data");
    }
    payloadEnd = std::max(payloadEnd, payload.first + payload.second);
  }
  // The furthest payload has to end exactly where the bulk data ends, so bytes behind the last
  // described payload are reported.
  if (!payloads.empty() && uint64_t(payloadEnd) != dataEnd - bulk)
    fail("bulk data not all described");
  // These are the bytes of 0x9E2A83C1, the summary's own tag, low byte first. The size is tested
  // before the pointer is moved back by 4.
  if (tag &&
      (whole.size() < 4 || memcmp(whole.data() + whole.size() - 4, "\xC1\x83\x2A\x9E", 4) != 0)) {
    fail("no closing tag");
  }

  for (const std::string& name : w.offsetNames) {
    // Offsets of 0 and -1 point at no table, so they have nothing to follow when the header
    // changes its length. The rest are what must be moved.
    const Field& f = w.fields[name];
    if (f.value != 0 && f.value != -1) w.movingOffsets.push_back({name, f.pos, f.size});
  }
  for (size_t i = 0; i < w.exports.size(); ++i) {
    const Field& f = w.exports[i].serialOffset;
    w.movingOffsets.push_back({"SerialOffset[" + std::to_string(i) + "]", f.pos, f.size});
  }
  // Sorted by position because the tests compare this list with the builder's entry by entry. Up
  // to here the thumbnail and export offsets stand behind those of the summary.
  std::sort(w.movingOffsets.begin(), w.movingOffsets.end(),
            [](const RealPackage::Field& a, const RealPackage::Field& t) { return a.pos < t.pos; });
  return w;
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, so 4.27-split
// becomes 4_27_split. Two labels that differ only in such characters would clash.
std::string Label(const testing::TestParamInfo<Layout>& info) {
  std::string s = info.param.label;
  for (char& ch : s) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return s;
}

class EveryLayout : public testing::TestWithParam<Layout> {
 protected:
  // Fixes the folder and takes the export count from the layout, so tests vary only the base name
  // and the seed.
  PackagePlan Plan(const std::string& base, uint32_t seed) const {
    return StandardPlan(GetParam(), "Chars", base, GetParam().standardExports, seed);
  }
};

// Runs each TEST_P below once for every layout that Layouts() returns, so a layout added there is
// tested without a change here.
INSTANTIATE_TEST_SUITE_P(Builder, EveryLayout, testing::ValuesIn(Layouts()), Label);

TEST_P(EveryLayout, HeaderIsConsistent) {
  for (const char* base : {"Hero", "Villain"}) {
    SCOPED_TRACE(base);
    const RealPackage p = BuildRealPackage(Plan(base, base[0] == 'H' ? 1 : 2));
    const Walk w = WalkPackage(p, GetParam());
    for (const std::string& e : w.errors) ADD_FAILURE() << e;
  }
}

// What the builder reports agrees with what the walker reads from the bytes.
TEST_P(EveryLayout, ReportedPositionsAreTheWalkedOnes) {
  const PackagePlan plan = Plan("Hero", 1);
  const RealPackage p = BuildRealPackage(plan);
  const Walk w = WalkPackage(p, GetParam());
  // An assertion and not an expectation: a walk that broke off has no movingOffsets, and the
  // comparisons below would only repeat that.
  ASSERT_TRUE(w.errors.empty());
  EXPECT_EQ(plan.names, w.names);
  EXPECT_EQ(p.nameEntries, w.nameEntries);
  EXPECT_EQ(uint32_t(Value(w, "NameOffset")), p.nameOffset);
  EXPECT_EQ(uint32_t(Value(w, "TotalHeaderSize")), p.totalHeaderSize);
  EXPECT_EQ(uint64_t(Value(w, "BulkDataStartOffset")), p.bulkDataStartOffset);
  std::vector<uint64_t> serials;
  for (const Export& e : w.exports) serials.push_back(uint64_t(e.serialOffset.value));
  EXPECT_EQ(serials, p.serialOffsets);
  // The builder reports 0 for UE4 layouts, where the walker still finds the field but it holds
  // None and no package name.
  EXPECT_EQ(GetParam().ue5Version ? w.fields.at("FolderName").pos : 0u, p.packageNamePos);
  // Stops the test on unequal lengths, since the loop uses one index for both lists.
  ASSERT_EQ(w.movingOffsets.size(), p.offsets.size());
  for (size_t i = 0; i < p.offsets.size(); ++i) {
    EXPECT_EQ(w.movingOffsets[i].name, p.offsets[i].name);
    EXPECT_EQ(w.movingOffsets[i].pos, p.offsets[i].pos) << p.offsets[i].name;
    EXPECT_EQ(w.movingOffsets[i].size, p.offsets[i].size) << p.offsets[i].name;
  }
  for (size_t i = 0; i < plan.exports.size(); ++i) {
    EXPECT_EQ(plan.exports[i].objectName, w.exports[i].objectName);
    EXPECT_EQ(plan.exports[i].classIndex, w.exports[i].classIndex);
    EXPECT_EQ(int64_t(plan.exports[i].data.size()), w.exports[i].serialSize.value);
  }
}

// The strings a name search finds first, case ignored: the package path entry (UE5: the
// summary's PackageName) and the next string holding the base name; export data holds none.
std::vector<uint32_t> StringsHolding(const Bytes& b, const std::string& name) {
  // Splits the bytes at every zero and keeps the start of each piece that contains the name. The
  // last byte of a short string's length is zero, so its text begins a piece of its own, 4 bytes
  // behind the entry's start.
  std::vector<uint32_t> starts;
  std::string lower;
  for (char ch : name) lower += char(tolower(static_cast<unsigned char>(ch)));
  size_t start = 0;
  for (size_t i = 0; i <= b.size(); ++i) {
    // The extra round at i == b.size() closes a last piece that has no zero behind it.
    if (i == b.size() || b[i] == '\0') {
      std::string s;
      for (size_t k = start; k < i; ++k) s += char(tolower(static_cast<unsigned char>(b[k])));
      if (s.find(lower) != std::string::npos) starts.push_back(uint32_t(start));
      start = i + 1;
    }
  }
  return starts;
}

TEST_P(EveryLayout, BaseNameOnlyInNamesAndStrings) {
  for (const char* base : {"Hero", "Villain"}) {
    SCOPED_TRACE(base);
    const PackagePlan plan = Plan(base, 7);
    const RealPackage p = BuildRealPackage(plan);
    const std::vector<uint32_t> hits = StringsHolding(p.uasset, base);
    ASSERT_GE(hits.size(), 2u);
    const std::string path = "/Game/Chars/" + std::string(base);
    // A name that is missing gives an index equal to names.size(). The two assertions below catch
    // that before it is used to index nameEntries.
    const size_t pathIndex =
        std::find(plan.names.begin(), plan.names.end(), path) - plan.names.begin();
    const size_t baseIndex =
        std::find(plan.names.begin(), plan.names.end(), base) - plan.names.begin();
    ASSERT_LT(pathIndex, plan.names.size());
    ASSERT_LT(baseIndex, plan.names.size());
    // The scan runs upwards, so the hits are in file order. In UE5 the summary's package name
    // comes first and pushes the path entry to second place; in UE4 the path entry leads and the
    // base name's entry follows.
    if (GetParam().ue5Version) {
      EXPECT_EQ(p.packageNamePos + 4, hits[0]);
      EXPECT_EQ(p.nameEntries[pathIndex] + 4, hits[1]);
    } else {
      EXPECT_EQ(p.nameEntries[pathIndex] + 4, hits[0]);
      EXPECT_EQ(p.nameEntries[baseIndex] + 4, hits[1]);
    }
    for (uint32_t hit : hits) EXPECT_LT(hit, p.totalHeaderSize) << "in the export data";
    EXPECT_TRUE(StringsHolding(p.uexp, base).empty());
  }
}

// The renamed plan differs from the content plan only in the replaced strings, and only there
// does the package built from it differ in its strings.
TEST_P(EveryLayout, RenamedPlanKeepsTheContent) {
  const PackagePlan hero = Plan("Hero", 1), villain = Plan("Villain", 2);
  const PackagePlan renamed = vantrel_test::RenamedStandardPlan(hero, villain);
  // The loop below indexes both lists with one counter, so their lengths have to agree first.
  ASSERT_EQ(villain.names.size(), renamed.names.size());
  int changed = 0;
  for (size_t i = 0; i < villain.names.size(); ++i) changed += villain.names[i] != renamed.names[i];
  EXPECT_EQ(2, changed);
  EXPECT_EQ(GetParam().ue5Version ? hero.packageName : villain.packageName, renamed.packageName);
  const RealPackage out = BuildRealPackage(renamed);
  EXPECT_TRUE(WalkPackage(out, GetParam()).errors.empty());
  // Single-file layouts have an empty .uexp on both sides, so this comparison says something only
  // about the split ones.
  const Bytes villainData = BuildRealPackage(villain).uexp;
  EXPECT_EQ(villainData, out.uexp);
}

// Export data lies behind the header as if .uasset and .uexp were one file.
TEST(Builder, SplitPackageIsTheSingleFileCut) {
  for (const char* label : {"4.27-split", "5.6-split"}) {
    SCOPED_TRACE(label);
    // A copy that differs in split alone. With the same names, export count and seed, any
    // difference between the two builds comes from the cut.
    Layout single = LayoutNamed(label);
    single.split = false;
    const RealPackage split =
        BuildRealPackage(StandardPlan(LayoutNamed(label), "Chars", "Hero", 3, 5));
    const RealPackage whole = BuildRealPackage(StandardPlan(single, "Chars", "Hero", 3, 5));
    Bytes joined = split.uasset;
    joined.insert(joined.end(), split.uexp.begin(), split.uexp.end());
    EXPECT_EQ(whole.uasset, joined);
    EXPECT_EQ(whole.totalHeaderSize, split.uasset.size());
  }
}

// The builder writes names in the order given, hashes following each text.
TEST(Builder, NamesInTheGivenOrder) {
  PackagePlan plan = StandardPlan(LayoutNamed("4.27"), "Chars", "Hero", 1, 1);
  std::reverse(plan.names.begin(), plan.names.end());
  // Reversing moves name i to n - 1 - i, so every reference has to be mirrored once: among 10
  // names, 2 becomes 7. A reference left out would point at another name without being out of
  // range, and the walker would not notice.
  const int32_t n = int32_t(plan.names.size());
  for (auto& i : plan.imports) {
    i.classPackage = n - 1 - i.classPackage, i.className = n - 1 - i.className;
    i.objectName = n - 1 - i.objectName;
  }
  for (auto& e : plan.exports) e.objectName = n - 1 - e.objectName;
  for (auto& r : plan.softPackageReferences) r = n - 1 - r;
  const RealPackage p = BuildRealPackage(plan);
  const Walk w = WalkPackage(p, plan.layout);
  EXPECT_TRUE(w.errors.empty());
  EXPECT_EQ(plan.names, w.names);
}

// A name that is not pure ASCII is stored as UTF-16 (negative length), its hashes over its
// units; the walker finds every table where it belongs behind it.
TEST(Builder, NonAsciiNamesAreUtf16) {
  // The literal is split because e is a hex digit: written together, it would be read as part of
  // the escape \xA9.
  const std::string epee =
      "\xC3\x89p\xC3\xA9"
      "e";  // Épée
  for (const char* label : {"4.14", "4.27", "5.1", "editor-4.27"}) {
    SCOPED_TRACE(label);
    PackagePlan plan = StandardPlan(LayoutNamed(label), "Chars", "Hero", 2, 1);
    // Appended at the end so that the indices already in the plan stay valid. The word added first
    // is then at size - 2, the index that export 1 gets.
    plan.names.push_back(epee);
    plan.names.push_back("\xD0\x94\xD1\x80\xD0\xB0\xD0\xBA\xD0\xBE\xD0\xBD");  // Дракон
    plan.exports[1].objectName = int32_t(plan.names.size() - 2);
    const RealPackage p = BuildRealPackage(plan);
    const Walk w = WalkPackage(p, plan.layout);
    for (const std::string& e : w.errors) ADD_FAILURE() << e;
    EXPECT_EQ(plan.names, w.names);
    // The entry is 4 bytes of length, 10 bytes for five units and 4 bytes of hashes, so the next
    // entry, which is the last, starts 18 bytes on.
    const uint32_t entry = p.nameEntries[plan.names.size() - 2];
    EXPECT_EQ(uint32_t(-5), vantrel_test::Word(p.uasset, entry));  // 4 units and the terminator
    EXPECT_EQ(entry + 4 + 10 + 4, p.nameEntries.back());
  }
}

// Zero padding in front of TotalHeaderSize lies outside every table: a cooked header may hold
// it, and the walker takes it only when told to.
TEST(Builder, PaddedHeader) {
  for (const char* label : {"4.27", "5.3-bulk", "5.6"}) {
    SCOPED_TRACE(label);
    PackagePlan plan = StandardPlan(LayoutNamed(label), "Chars", "Hero", 2, 1);
    const RealPackage plain = BuildRealPackage(plan);
    plan.headerPadding = 12;
    const RealPackage padded = BuildRealPackage(plan);
    // Both builds come from the same plan but for the padding, so the header and the file must
    // each grow by exactly those 12 bytes.
    EXPECT_EQ(plain.totalHeaderSize + 12, padded.totalHeaderSize);
    EXPECT_EQ(plain.uasset.size() + 12, padded.uasset.size());
    EXPECT_TRUE(WalkPackage(padded, plan.layout, true).errors.empty());
    EXPECT_FALSE(WalkPackage(padded, plan.layout, false).errors.empty());
  }
}

// ---- The fixed positions ---------------------------------------------------------------

// Which field the format's table puts at 24, 61, 69, 81, 161, 165, 185 and (word at 61) + 32.
struct FixedRow {
  const char* layout;
  const char* at[7];
  const char* indirect;  // at (word at 61) + 32: field of export 0
};

// A position inside a field gives the name and the distance: 4 bytes into the 8-byte
// BulkDataStartOffset gives BulkDataStartOffset+4. Bytes that the walker only skips give (none),
// like those behind the summary.
std::string FieldAt(const Walk& w, uint32_t pos) {
  for (const auto& f : w.fields) {
    if (f.second.size && pos >= f.second.pos && pos < f.second.pos + f.second.size) {
      return pos == f.second.pos ? f.first : f.first + "+" + std::to_string(pos - f.second.pos);
    }
  }
  return "(none)";
}

TEST(FixedPositions, AreTheFieldsOfTheFormatsTable) {
  const unsigned int* positions = vantrel::kHeaderPatchOffsets;
  // 4.15 has SearchableNamesOffset at 85, which pushes the fields behind it on by 4 bytes. That is
  // why 161 holds AssetRegistryDataOffset in 4.14 while 4.15 has it at 165.
  const FixedRow rows[] = {
      {"4.14",
       {"TotalHeaderSize", "ExportOffset", "ImportOffset", "SoftPackageReferencesOffset",
        "AssetRegistryDataOffset", "BulkDataStartOffset", "PreloadDependencyOffset"},
       "SerialOffset"},
      {"4.14-multi",
       {"TotalHeaderSize", "ExportOffset", "ImportOffset", "SoftPackageReferencesOffset",
        "AssetRegistryDataOffset", "BulkDataStartOffset", "PreloadDependencyOffset"},
       "SerialOffset"},
      {"4.15",
       {"TotalHeaderSize", "ExportOffset", "ImportOffset", "SoftPackageReferencesOffset",
        "AdditionalPackagesToCookCount", "AssetRegistryDataOffset", "PreloadDependencyCount"},
       "SerialOffset"},
      {"4.16",
       {"TotalHeaderSize", "ExportOffset", "ImportOffset", "SoftPackageReferencesOffset",
        "AdditionalPackagesToCookCount", "AssetRegistryDataOffset", "PreloadDependencyCount"},
       "SerialSize+4"},
      {"4.27",
       {"TotalHeaderSize", "ExportOffset", "ImportOffset", "SoftPackageReferencesOffset",
        "AdditionalPackagesToCookCount", "AssetRegistryDataOffset", "PreloadDependencyCount"},
       "SerialSize+4"},
      {"4.13",
       {"TotalHeaderSize", "ExportOffset", "ImportOffset", "SoftPackageReferencesOffset",
        "NumTextureAllocations", "AssetRegistryDataOffset", "(none)"},
       "bForcedExport"},
  };
  for (const FixedRow& row : rows) {
    SCOPED_TRACE(row.layout);
    const Layout& l = LayoutNamed(row.layout);
    const RealPackage p = BuildRealPackage(StandardPlan(l, "Chars", "Hero", l.standardExports, 3));
    const Walk w = WalkPackage(p, l);
    ASSERT_TRUE(w.errors.empty());
    for (int i = 0; i < 7; ++i) {
      const std::string got = FieldAt(w, positions[i]);
      // The name alone would not do, since skipped bytes also give (none). The position has to lie
      // at or behind the end of the summary.
      if (std::string(row.at[i]) == "(none)") {
        EXPECT_GE(positions[i], w.summaryEnd) << positions[i];
      } else {
        EXPECT_EQ(row.at[i], got) << "at " << positions[i];
      }
    }
    // The word at 61 is ExportOffset in all these layouts; 32 bytes into export 0's record.
    EXPECT_EQ("ExportOffset", FieldAt(w, vantrel::kIndirectWordSource));
    // In 4.14 the record has 28 bytes in front of SerialSize, which is 4 wide, so 32 is
    // SerialOffset. From 511 on SerialSize is 8 wide and 32 is its upper half. 4.13 lacks one
    // index, so SerialOffset lies at 28 and 32 is the field behind it.
    const uint32_t indirect = uint32_t(Value(w, "ExportOffset")) + vantrel::kIndirectWordDistance;
    const Export& e = w.exports[0];
    std::string got = "(other)";
    if (indirect == e.serialOffset.pos) got = "SerialOffset";
    // The test of the width is needed: with 4-byte fields, SerialSize's position plus 4 is that of
    // SerialOffset, and 4.14 would get the wrong answer.
    if (indirect == e.serialSize.pos + 4 && e.serialSize.size == 8) got = "SerialSize+4";
    if (indirect == e.serialOffset.pos + e.serialOffset.size) got = "bForcedExport";
    EXPECT_EQ(row.indirect, got);
  }
}

// ---- Damaged and ambiguous headers ------------------------------------------------------

// Every mutation said to break the header breaks a rule the walker checks; the walker never
// reads outside the bytes it is given (the sanitizer builds run this too).
TEST_P(EveryLayout, DamagedHeadersBreakTheRules) {
  const RealPackage p = BuildRealPackage(Plan("Hero", 1));
  const std::vector<vantrel_test::Mutation> all = vantrel_test::HeaderMutations(p);
  EXPECT_EQ(
      p.totalHeaderSize + 4 * p.offsets.size() + 3 * p.counts.size() + (GetParam().split ? 2 : 0),
      all.size());
  // Mutations that are not marked as breaking the header are walked as well. Nothing is expected
  // of their errors; the walk only has to come to its end.
  for (const vantrel_test::Mutation& m : all) {
    RealPackage damaged = p;
    damaged.uasset = m.uasset;
    damaged.uexp = m.uexp;
    const Walk w = WalkPackage(damaged, GetParam());
    if (m.breaksHeader) {
      EXPECT_FALSE(w.errors.empty()) << m.what;
    }
  }
}

TEST(AmbiguousPackage, ReadsConsistentlyAs414AndAs415) {
  for (bool disagree : {false, true}) {
    SCOPED_TRACE(disagree ? "offsets disagree" : "offsets agree");
    const vantrel_test::AmbiguousPackage a =
        vantrel_test::BuildAmbiguousPackage("Chars", "Hero", disagree);
    // Padding is allowed because one set of bytes has to satisfy two layouts, whose tables need
    // not account for the same bytes.
    const Walk as414 = WalkPackage(a.package, LayoutNamed("4.14"), true);
    const Walk as415 = WalkPackage(a.package, LayoutNamed("4.15"), true);
    for (const std::string& e : as414.errors) ADD_FAILURE() << "4.14: " << e;
    for (const std::string& e : as415.errors) ADD_FAILURE() << "4.15: " << e;
    // Compares in order, which works because the walker sorts its list by position; the lists of
    // the ambiguous package have to be sorted in the same way.
    auto same = [](const std::vector<RealPackage::Field>& x,
                   const std::vector<RealPackage::Field>& y) {
      if (x.size() != y.size()) return false;
      for (size_t i = 0; i < x.size(); ++i) {
        if (x[i].name != y[i].name || x[i].pos != y[i].pos || x[i].size != y[i].size) return false;
      }
      return true;
    };
    EXPECT_TRUE(same(as414.movingOffsets, a.as414));
    EXPECT_TRUE(same(as415.movingOffsets, a.as415));
    // The fields between 85 and 135 lie at different positions under the two readings.
    EXPECT_EQ(105u, as414.fields.at("GenerationCount").pos);
    EXPECT_EQ(109u, as415.fields.at("GenerationCount").pos);
    std::vector<uint32_t> p414, p415;
    for (const auto& f : a.as414) p414.push_back(f.pos);
    for (const auto& f : a.as415) p415.push_back(f.pos);
    // Position 89 is ThumbnailTableOffset in the 4.15 reading but the first bytes of the skipped
    // Guid in the 4.14 one. Only the 4.15 list can therefore name it, and adding it makes the two
    // comparable.
    if (disagree) {
      p414.push_back(89);
      std::sort(p414.begin(), p414.end());
    }
    EXPECT_EQ(p414, p415);  // differing at 89 only, and only when they disagree
    // Without the disagreement it is an ordinary 4.15 package otherwise.
    if (!disagree) {
      // Here no padding is allowed, so the tables of the 4.15 reading must fill the header without
      // a gap.
      EXPECT_TRUE(WalkPackage(a.package, LayoutNamed("4.15")).errors.empty());
    }
  }
}

// ---- The bundled samples --------------------------------------------------------------

// samples/ holds what the builder writes now (remade with make_samples after a builder change),
// and each sample reads back consistently.
TEST(BundledSamples, AreWhatTheBuilderWrites) {
  for (const vantrel_test::BundledSample& s : vantrel_test::BundledSamples()) {
    const std::string folder =
        std::string(VANTREL_SOURCE_DIR) + "/samples" + (s.folder.empty() ? "" : "/" + s.folder);
    SCOPED_TRACE(folder + "/" + s.base);
    bool exists = false;
    // Comparing inside EXPECT_TRUE keeps the bytes of whole files out of the message. The exists
    // flag tells a missing .uasset from one that differs.
    EXPECT_TRUE(vantrel_test::ReadFile(folder + "/" + s.base + ".uasset", &exists) ==
                s.package.uasset);
    EXPECT_TRUE(exists);
    EXPECT_TRUE(vantrel_test::ReadFile(folder + "/" + s.base + ".uexp") == s.package.uexp);
    // This walks the package as built and not the file, so it speaks for the sample only together
    // with the comparisons above.
    EXPECT_TRUE(WalkPackage(s.package, s.package.layout).errors.empty());
  }
}

}  // namespace
