// The package header reader on packages the testkit builds in the engine's real layouts: which
// layouts fit, and the fields it reports, checked against where the builder put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "package/header.h"
#include "package/name_hash.h"
#include "name_hash.h"
#include "package_builder.h"
#include "damaged_package.h"
#include "real_package.h"

namespace {

using vantrel::PackageHeader;
using vantrel::ReadPackageHeader;
using vantrel_test::Bytes;
using vantrel_test::Layout;
using vantrel_test::RealPackage;

PackageHeader Read(const Bytes& bytes) {
  PackageHeader header;
  ReadPackageHeader(bytes.data(), static_cast<uint32_t>(bytes.size()), &header);
  return header;
}

std::string Describe(const PackageHeader& h) {
  std::string s = h.recognised ? "recognised"
                               : std::string("not recognised: ") + h.problem.what + " at " +
                                     std::to_string(h.problem.at);
  for (const vantrel::VersionRange& r : h.versions) {
    s += " [" + std::to_string(r.ue4Min) + "-" + std::to_string(r.ue4Max) + " " +
         std::to_string(r.ue5Min) + "-" + std::to_string(r.ue5Max) +
         (r.scriptOffsets ? " script" : "") + "]";
  }
  return s;
}

TEST(HeaderReader, RecognisesEveryBuiltLayoutAndReportsWhereTheBuilderPutThings) {
  for (const Layout& layout : vantrel_test::Layouts()) {
    SCOPED_TRACE(layout.label);
    const RealPackage p = vantrel_test::BuildRealPackage(
        vantrel_test::StandardPlan(layout, "Chars", "Hero", layout.standardExports, 7));
    const PackageHeader h = Read(p.uasset);
    ASSERT_TRUE(h.recognised) << Describe(h);
    EXPECT_EQ(h.legacyFileVersion, layout.legacyFileVersion);
    EXPECT_EQ(h.cooked, layout.cooked);
    EXPECT_EQ(h.versioned, !layout.cooked);
    EXPECT_EQ(h.packageNameAt, p.packageNamePos);
    EXPECT_EQ(h.nameOffset, p.nameOffset);
    EXPECT_EQ(h.nameEntries, p.nameEntries);
    EXPECT_EQ(static_cast<uint32_t>(h.totalHeaderSize), p.totalHeaderSize);
    ASSERT_EQ(h.exports.size(), p.serialOffsets.size());
    for (size_t i = 0; i < h.exports.size(); ++i) {
      EXPECT_EQ(static_cast<uint64_t>(h.exports[i].serialOffset), p.serialOffsets[i]);
    }
    // The offsets that hold a table's position (not 0 or -1), in file order.
    std::vector<std::pair<uint32_t, uint32_t>> read, built;
    for (const vantrel::OffsetField& f : h.offsets) {
      if (f.value != 0 && f.value != -1) read.push_back({f.at, f.width});
    }
    for (const RealPackage::Field& f : p.offsets) built.push_back({f.pos, f.size});
    EXPECT_EQ(read, built);
    // The layout the builder wrote is among those that fit.
    bool covered = false;
    for (const vantrel::VersionRange& r : h.versions) {
      covered = covered || (r.ue4Min <= layout.ue4Version && layout.ue4Version <= r.ue4Max &&
                            r.ue5Min <= layout.ue5Version && layout.ue5Version <= r.ue5Max);
    }
    EXPECT_TRUE(covered) << Describe(h);
    printf("%-12s %s\n", layout.label.c_str(), Describe(h).c_str());
  }
}

}  // namespace

namespace {

using vantrel_test::SetWord;
using vantrel_test::Word;

RealPackage Standard(const std::string& label, int exports = -1) {
  const Layout& layout = vantrel_test::LayoutNamed(label);
  return vantrel_test::BuildRealPackage(vantrel_test::StandardPlan(
      layout, "Chars", "Hero", exports < 0 ? layout.standardExports : exports, 7));
}

// A layout that the file's own words rule out does not fit: another LegacyFileVersion, or
// (versioned files) another stored object version.
TEST(HeaderReader, DoesNotFitUnderALayoutTheFileDoesNotHave) {
  struct Case {
    const char* label;
    uint32_t at;
    uint32_t value;
  };
  const Case cases[] = {
      {"4.14", 4, static_cast<uint32_t>(-8)},  // read as UE5
      {"4.27", 4, static_cast<uint32_t>(-6)},  // read as 4.12/4.13
      {"4.13", 4,
       static_cast<uint32_t>(-7)},            // 4.13's 507 is allowed, NumTextureAllocations is not
      {"5.1", 4, static_cast<uint32_t>(-7)},  // read as UE4
      {"editor-4.27", 12, 510},               // stored version 4.15
      {"editor-4.25", 12, 522},               // stored version 4.27
      {"editor-4.20", 12, 400},               // older than LegacyFileVersion -7 allows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " with " + std::to_string(static_cast<int32_t>(c.value)) +
                 " at " + std::to_string(c.at));
    RealPackage p = Standard(c.label);
    ASSERT_TRUE(Read(p.uasset).recognised);
    SetWord(p.uasset, c.at, c.value);
    const PackageHeader h = Read(p.uasset);
    EXPECT_FALSE(h.recognised) << Describe(h);
    EXPECT_TRUE(h.versions.empty()) << Describe(h);
    EXPECT_NE(std::string(h.problem.what), "");
    EXPECT_LE(h.problem.at, p.uasset.size());
  }
}

// Files that are not packages of these versions: the problem is named where it lies.
TEST(HeaderReader, NamesTheFirstProblemOfAFileThatIsNoPackage) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::string problem;
    uint64_t at;
  };
  const RealPackage p = Standard("4.14");
  const auto with = [&](uint32_t at, uint32_t value) {
    Bytes b = p.uasset;
    SetWord(b, at, value);
    return b;
  };
  const Case cases[] = {
      {"empty", {}, "no package tag", 0},
      {"the fixed-position builder's package",
       vantrel_test::BuildPackage({"/Game/Hero", "Hero"}).bytes, "unknown LegacyFileVersion", 4},
      {"no tag", with(0, 0x12345678), "no package tag", 0},
      {"UE3-era version", with(4, 864), "unknown LegacyFileVersion", 4},
      {"LegacyFileVersion -5", with(4, static_cast<uint32_t>(-5)), "unknown LegacyFileVersion", 4},
      {"cut inside the version words", Bytes(p.uasset.begin(), p.uasset.begin() + 14),
       "summary ends early", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PackageHeader h = Read(c.bytes);
    EXPECT_FALSE(h.recognised);
    EXPECT_EQ(h.problem.what, c.problem);
    EXPECT_EQ(h.problem.at, c.at);
  }
}

// A cooked 4.14 file with one export whose bytes read alike as object version 507 (export
// records of 92 bytes, SerialOffset at +28) and 508 (96 bytes, SerialOffset at +32): words 24,
// 28 and 32 of the record all hold TotalHeaderSize, which is also the export's size. Both
// layouts fit and put export 0's SerialOffset in different places: the file is ambiguous.
Bytes AmbiguousPackage(RealPackage* built) {
  const Layout& layout = vantrel_test::LayoutNamed("4.14");
  vantrel_test::PackagePlan plan = vantrel_test::StandardPlan(layout, "Chars", "Hero", 1, 7);
  const uint32_t headerSize = vantrel_test::BuildRealPackage(plan).totalHeaderSize;
  plan.exports[0].data.assign(headerSize, '7');
  *built = vantrel_test::BuildRealPackage(plan);
  Bytes bytes = built->uasset;
  const uint32_t record = Word(bytes, 61);
  SetWord(bytes, record + 24, headerSize);  // ObjectFlags at 508, SerialSize at 507
  return bytes;
}

TEST(HeaderReader, AFileThatTwoLayoutsReadDifferentlyIsAmbiguous) {
  RealPackage built;
  const Bytes bytes = AmbiguousPackage(&built);
  const PackageHeader h = Read(bytes);
  EXPECT_FALSE(h.recognised) << Describe(h);
  ASSERT_EQ(h.versions.size(), 1u) << Describe(h);
  EXPECT_EQ(h.versions[0].ue4Min, 507);
  EXPECT_EQ(h.versions[0].ue4Max, 509);
  EXPECT_EQ(h.problem.what, std::string("layouts that fit disagree on where the fields are"));
  EXPECT_EQ(h.problem.at, Word(bytes, 61) + 28u);
}

// Every cut of a built header, and the header with each of its offsets and counts changed:
// the reader stays inside the buffer (the sanitizer build checks), a header cut short does not
// read as consistent, and one whose offsets or counts point elsewhere no longer reads as its
// own layout (another layout may still read it consistently: a soft package reference read as
// an FString instead of an FName, say).
bool Covers(const PackageHeader& h, const Layout& layout) {
  for (const vantrel::VersionRange& r : h.versions) {
    if (r.ue4Min <= layout.ue4Version && layout.ue4Version <= r.ue4Max &&
        r.ue5Min <= layout.ue5Version && layout.ue5Version <= r.ue5Max) {
      return true;
    }
  }
  return false;
}

int64_t FieldValue(const Bytes& bytes, const RealPackage::Field& f) {
  const uint64_t low = Word(bytes, f.pos);
  if (f.size == 4) return static_cast<int32_t>(low);
  return static_cast<int64_t>(low | uint64_t{Word(bytes, f.pos + 4)} << 32);
}

void SetField(Bytes& bytes, const RealPackage::Field& f, int64_t value) {
  SetWord(bytes, f.pos, static_cast<uint32_t>(value));
  if (f.size == 8)
    SetWord(bytes, f.pos + 4, static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
}

TEST(HeaderReader, DamagedHeadersDoNotReadAsConsistent) {
  for (const Layout& layout : vantrel_test::Layouts()) {
    SCOPED_TRACE(layout.label);
    const RealPackage p = Standard(layout.label);
    for (size_t length = 0; length < p.totalHeaderSize; ++length) {
      const PackageHeader h = Read(Bytes(p.uasset.begin(), p.uasset.begin() + length));
      ASSERT_FALSE(h.recognised) << "cut at " << length;
      ASSERT_LE(h.problem.at, length) << "cut at " << length;
    }
    for (const RealPackage::Field& f : p.offsets) {
      for (int64_t change :
           {int64_t{1}, int64_t{-1}, int64_t{4}, int64_t{1} << 20, int64_t{0x7FFFFFFF}}) {
        // BulkDataStartOffset may lie further behind the export data than it does.
        if (f.name == "BulkDataStartOffset" && change > 0) continue;
        Bytes bytes = p.uasset;
        SetField(bytes, f, FieldValue(bytes, f) + change);
        const PackageHeader h = Read(bytes);
        EXPECT_FALSE(h.recognised && Covers(h, layout)) << f.name << " changed by " << change;
      }
    }
    for (const RealPackage::Field& f : p.counts) {
      for (int32_t change : {1, -1, 1000, -1000000}) {
        const int64_t value = FieldValue(p.uasset, f);
        // What a header cannot tell: the entries of the cell maps and of gatherable text (where
        // it has an offset) are not read, any number of
        // names may be referenced from export data, and no preload dependencies are written
        // as a count of -1 or 0 alike.
        if ((f.name == "CellExportCount" || f.name == "CellImportCount") && change > 0) continue;
        if (f.name == "GatherableTextDataCount" && !layout.cooked && change > 0) continue;
        if (f.name == "NamesReferencedFromExportDataCount" && value + change >= 0 && change < 0)
          continue;
        if (f.name == "PreloadDependencyCount" && value == -1 && change == 1) continue;
        Bytes bytes = p.uasset;
        SetField(bytes, f, value + change);
        const PackageHeader h = Read(bytes);
        EXPECT_FALSE(h.recognised && Covers(h, layout)) << f.name << " changed by " << change;
      }
    }
  }
}

}  // namespace

namespace {

// The builder's damaged headers: every one that breaks a rule of a consistent header no longer
// reads as its own layout (another layout may read it consistently, as with a soft package
// reference read as an FString instead of an FName); none makes the reader leave its buffer.
// What only the .uexp could tell (BulkDataStartOffset past its end, the .uexp missing or cut)
// is beyond a reader of the .uasset.
TEST(HeaderReader, RefusesEveryDamagedHeaderThatBreaksARule) {
  for (const Layout& layout : vantrel_test::Layouts()) {
    SCOPED_TRACE(layout.label);
    const RealPackage p = Standard(layout.label);
    for (const vantrel_test::Mutation& m : vantrel_test::HeaderMutations(p)) {
      const PackageHeader h = Read(m.uasset);
      if (!m.breaksHeader || m.uasset == p.uasset) continue;
      if (layout.split && m.what.find("BulkDataStartOffset") != std::string::npos) continue;
      EXPECT_FALSE(h.recognised && Covers(h, layout)) << m.what << ": " << Describe(h);
    }
  }
}

// The builder's file that reads consistently as 4.14 and as 4.15: recognised when both readings
// move the same words, ambiguous (and so left to the fixed positions) when they do not.
TEST(HeaderReader, TwoReadingsAreRecognisedOnlyWhenTheyMoveTheSameWords) {
  for (bool disagree : {false, true}) {
    SCOPED_TRACE(disagree ? "offsets disagree" : "offsets agree");
    const vantrel_test::AmbiguousPackage a =
        vantrel_test::BuildAmbiguousPackage("Chars", "Hero", disagree);
    const PackageHeader h = Read(a.package.uasset);
    EXPECT_EQ(h.recognised, !disagree) << Describe(h);
    EXPECT_FALSE(h.versions.empty()) << Describe(h);
    bool as414 = false, as415 = false;
    for (const vantrel::VersionRange& r : h.versions) {
      as414 = as414 || (r.ue4Min <= 508 && 508 <= r.ue4Max);
      as415 = as415 || (r.ue4Min <= 510 && 510 <= r.ue4Max);
    }
    EXPECT_TRUE(as414 && as415) << Describe(h);
  }
}

}  // namespace

namespace {

// The reader's name hashes (several bytes per step) against the builder's (one byte per step)
// on names of every length up to 40, letters of both cases and bytes above 0x7F included.
TEST(HeaderReader, NameHashesAgreeWithTheBuilders) {
  uint32_t x = 12345;
  for (int round = 0; round < 2000; ++round) {
    std::string name;
    const size_t length = static_cast<size_t>(round % 41);
    for (size_t i = 0; i < length; ++i) {
      x = x * 1103515245u + 12345u;
      name.push_back(static_cast<char>(1 + (x >> 16) % 255));
    }
    const vantrel::NameHashes h = vantrel::HashNarrowName(
        reinterpret_cast<const unsigned char*>(name.data()), static_cast<uint32_t>(name.size()));
    ASSERT_EQ(h.nonCasePreserving, vantrel_test::NonCasePreservingNameHash(name)) << round;
    ASSERT_EQ(h.casePreserving, vantrel_test::CasePreservingNameHash(name)) << round;
  }
}

}  // namespace

namespace {

// An editor package whose thumbnails are given: each of `sizes` bytes (-1: an entry without
// data, its offset 0), their data written in `order` (empty: the table's), with or without a
// soft package reference in front of them.
RealPackage WithThumbnails(const Layout& layout, const std::vector<int>& sizes,
                           const std::vector<size_t>& order, bool softReference) {
  vantrel_test::PackagePlan plan = vantrel_test::StandardPlan(layout, "Chars", "Hero", 2, 7);
  if (!softReference) plan.softPackageReferences.clear();
  plan.thumbnails.clear();
  for (size_t t = 0; t < sizes.size(); ++t) {
    vantrel_test::ThumbnailPlan thumbnail{"Blueprint", "Hero" + std::to_string(t), {}};
    if (sizes[t] < 0) thumbnail.hasData = false;
    // An empty image: width 0, height 0 and a byte count of 0; larger ones add pixel bytes.
    for (int i = 0; i < sizes[t]; ++i) {
      thumbnail.data.push_back(i < 12 ? '\0' : static_cast<char>(0x80 + (i + t) % 0x80));
    }
    plan.thumbnails.push_back(thumbnail);
  }
  plan.thumbnailDataOrder = order;
  return vantrel_test::BuildRealPackage(plan);
}

// The thumbnail data of an editor package lies in front of the thumbnail table, from where the
// table's smallest offset points: whatever table comes before it, in whatever order the data
// of the entries are written, with entries that have no data. Each entry's offset is among the
// header's offsets.
TEST(HeaderReader, ReadsTheThumbnailDataInFrontOfTheThumbnailTable) {
  const Layout editor414{"editor-4.14", -7, 508, 0, false, false, 2, false};
  struct Case {
    const char* what;
    Layout layout;
    std::vector<int> sizes;
    std::vector<size_t> order;
    bool softReference;
  };
  const std::vector<Case> cases = {
      {"an empty image behind a soft package reference", editor414, {12}, {}, true},
      {"an empty image behind no soft package reference", editor414, {12}, {}, false},
      {"an image of 40 bytes", editor414, {40}, {}, false},
      {"a thumbnail of no bytes", editor414, {0}, {}, false},
      {"three images, written last to first", editor414, {12, 30, 20}, {2, 1, 0}, false},
      {"three images, the table's first written last", editor414, {12, 30, 20}, {1, 2, 0}, true},
      {"an entry without data", editor414, {-1}, {}, false},
      {"an entry without data among two images", editor414, {12, -1, 24}, {2, 1, 0}, false},
      {"no thumbnails", editor414, {}, {}, false},
  };
  std::vector<Case> all = cases;
  for (const char* label : {"editor-4.20", "editor-4.25", "editor-4.27"}) {
    for (const Case& c : cases) {
      all.push_back(c);
      all.back().layout = vantrel_test::LayoutNamed(label);
    }
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.layout.label + ": " + c.what);
    const RealPackage p = WithThumbnails(c.layout, c.sizes, c.order, c.softReference);
    const PackageHeader h = Read(p.uasset);
    EXPECT_TRUE(h.recognised) << Describe(h);
    if (!h.recognised) continue;
    EXPECT_TRUE(Covers(h, c.layout)) << Describe(h);
    // Every offset the builder set, in file order, and one thumbnail offset per entry with the
    // value the builder wrote (0 for an entry without data).
    std::vector<std::pair<uint32_t, uint32_t>> read, built;
    for (const vantrel::OffsetField& f : h.offsets) {
      if (f.value != 0 && f.value != -1) read.push_back({f.at, f.width});
    }
    for (const RealPackage::Field& f : p.offsets) built.push_back({f.pos, f.size});
    EXPECT_EQ(read, built);
    std::vector<int64_t> thumbnails(c.sizes.size(), -2);
    for (const vantrel::OffsetField& f : h.offsets) {
      if (f.kind != vantrel::OffsetKind::kThumbnailOffset) continue;
      ASSERT_LT(f.index, thumbnails.size());
      EXPECT_EQ(thumbnails[f.index], -2) << "thumbnail " << f.index << " twice";
      thumbnails[f.index] = f.value;
      EXPECT_EQ(f.value, FieldValue(p.uasset, RealPackage::Field{"", f.at, 4}));
    }
    for (size_t t = 0; t < c.sizes.size(); ++t) {
      SCOPED_TRACE("thumbnail " + std::to_string(t));
      const std::string name = "ThumbnailOffset[" + std::to_string(t) + "]";
      int64_t expected = 0;
      for (const RealPackage::Field& f : p.offsets) {
        if (f.name == name) expected = FieldValue(p.uasset, f);
      }
      EXPECT_EQ(c.sizes[t] < 0, expected == 0);
      EXPECT_EQ(thumbnails[t], expected);
    }
    // The smallest offset is where the data starts: one byte either way leaves a byte that no
    // table holds, or points into the table in front.
    const RealPackage::Field* first = nullptr;
    for (const RealPackage::Field& f : p.offsets) {
      if (f.name.rfind("ThumbnailOffset[", 0) == 0 &&
          (first == nullptr || FieldValue(p.uasset, f) < FieldValue(p.uasset, *first))) {
        first = &f;
      }
    }
    if (first == nullptr) continue;
    for (int64_t change : {-1, 1}) {
      Bytes bytes = p.uasset;
      SetField(bytes, *first, FieldValue(bytes, *first) + change);
      const PackageHeader moved = Read(bytes);
      EXPECT_FALSE(moved.recognised && Covers(moved, c.layout))
          << first->name << " changed by " << change << ": " << Describe(moved);
    }
  }
}

}  // namespace

namespace {

// The reader's hashes of UTF-16 names (those that are not pure ASCII) against the test kit's,
// which works them out one byte at a time from the format's description: names of every length
// up to 40, of units from ASCII letters of both cases, Latin-1, units whose low byte is a letter
// (not folded), other planes' surrogates and 0xFFFF.
TEST(HeaderReader, WideNameHashesAgreeWithTheTestKits) {
  const char16_t pool[] = {u'a',   u'z',   u'A',   u'Z',   u'_',   u'0',   0x00E9, 0x00C9, 0x00FF,
                           0x0161, 0x0141, 0x0414, 0x043A, 0x4E2D, 0x7A7A, 0xD83D, 0xDE00, 0xFFFF};
  uint32_t x = 54321;
  for (int round = 0; round < 2000; ++round) {
    std::u16string units;
    std::vector<unsigned char> stored;
    for (int i = 0; i < round % 41; ++i) {
      x = x * 1103515245u + 12345u;
      // Most units from the pool, the others any unit but the terminator.
      const char16_t unit = (x >> 16) % 4 != 0 ? pool[(x >> 8) % (sizeof pool / sizeof pool[0])]
                                               : static_cast<char16_t>(1 + (x >> 12) % 0xFFFF);
      units.push_back(unit);
      stored.push_back(static_cast<unsigned char>(unit));
      stored.push_back(static_cast<unsigned char>(unit >> 8));
    }
    const vantrel::NameHashes h =
        vantrel::HashWideName(stored.data(), static_cast<uint32_t>(units.size()));
    ASSERT_EQ(h.nonCasePreserving, vantrel_test::NonCasePreservingNameHash(units)) << round;
    ASSERT_EQ(h.casePreserving, vantrel_test::CasePreservingNameHash(units)) << round;
  }
}

// Where the builder put the hashes of the name entry at `at`: behind its string, which is
// ANSI (positive length) or UTF-16 (negative length, two bytes a unit).
uint32_t HashesOf(const Bytes& bytes, uint32_t at) {
  const int32_t length = static_cast<int32_t>(Word(bytes, at));
  return at + 4 + static_cast<uint32_t>(length > 0 ? length : -2 * length);
}

// A name entry carries two hashes of its text; hashes that do not match it make the header
// unrecognised, whichever of the two is off, in an ANSI or a UTF-16 entry. Both zero is how
// many UE5 cooks leave them out.
TEST(HeaderReader, ANameEntryWhoseHashesDoNotMatchItsTextIsNotRecognised) {
  for (const char* label : {"4.14", "4.27", "5.1", "5.6", "editor-4.27"}) {
    SCOPED_TRACE(label);
    vantrel_test::PackagePlan plan =
        vantrel_test::StandardPlan(vantrel_test::LayoutNamed(label), "Chars", "Hero", 2, 7);
    plan.names.push_back(
        "\xC3\x89p\xC3\xA9"
        "e");  // Épée, written as UTF-16
    const RealPackage p = vantrel_test::BuildRealPackage(plan);
    ASSERT_TRUE(Read(p.uasset).recognised) << Describe(Read(p.uasset));
    const uint32_t ansi = p.nameEntries.front(), wide = p.nameEntries.back();
    ASSERT_LT(static_cast<int32_t>(Word(p.uasset, wide)), 0);
    struct Case {
      const char* what;
      uint32_t entry;
      uint32_t mask;  // xor-ed into the word of both hashes
      bool zero;      // both hashes set to zero instead
      bool recognised;
    };
    const Case cases[] = {
        {"ANSI entry, first hash one bit off", ansi, 0x00000001, false, false},
        {"ANSI entry, second hash one bit off", ansi, 0x80000000, false, false},
        {"ANSI entry, both hashes off", ansi, 0x00010001, false, false},
        {"UTF-16 entry, first hash one bit off", wide, 0x00008000, false, false},
        {"UTF-16 entry, second hash one bit off", wide, 0x00010000, false, false},
        {"ANSI entry, both hashes zero", ansi, 0, true, true},
        {"UTF-16 entry, both hashes zero", wide, 0, true, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Bytes bytes = p.uasset;
      const uint32_t at = HashesOf(bytes, c.entry);
      SetWord(bytes, at, c.zero ? 0 : Word(bytes, at) ^ c.mask);
      const PackageHeader h = Read(bytes);
      EXPECT_EQ(h.recognised, c.recognised) << Describe(h);
      if (!c.recognised) {
        EXPECT_EQ(h.problem.what, std::string("name entry's hashes do not match its text"));
        EXPECT_EQ(h.problem.at, at);
      }
    }
  }
}

// From object version 507 each export record ends in its preload dependencies (script
// serialisation offsets behind them from UE5 1010 in packages without unversioned properties):
// FirstExportDependency and four counts, none of which may be negative. The summary's
// PreloadDependencyCount, where -1 means none, is checked by the damaged headers above.
TEST(HeaderReader, AnExportWithANegativePreloadDependencyCountIsNotRecognised) {
  for (const Layout& layout : vantrel_test::Layouts()) {
    if (layout.ue4Version < 507) continue;
    SCOPED_TRACE(layout.label);
    const RealPackage p = Standard(layout.label);
    const RealPackage::Table* exports = nullptr;
    for (const RealPackage::Table& t : p.tables) {
      if (t.name == "Exports") exports = &t;
    }
    ASSERT_NE(exports, nullptr);
    const uint32_t count = static_cast<uint32_t>(p.serialOffsets.size());
    const uint32_t recordSize = (exports->end - exports->start) / count;
    const uint32_t script = layout.ue5Version >= 1010 && !layout.unversionedProperties ? 16 : 0;
    for (uint32_t e : {0u, count - 1}) {
      const uint32_t counts = exports->start + (e + 1) * recordSize - script - 16;
      for (uint32_t k = 0; k < 4; ++k) {
        for (int32_t value : {-1, -2, INT32_MIN}) {
          SCOPED_TRACE("export " + std::to_string(e) + ", count " + std::to_string(k) + " = " +
                       std::to_string(value));
          Bytes bytes = p.uasset;
          SetWord(bytes, counts + 4 * k, static_cast<uint32_t>(value));
          const PackageHeader h = Read(bytes);
          EXPECT_FALSE(h.recognised && Covers(h, layout)) << Describe(h);
        }
      }
    }
  }
}

// Data resources (UE5 1009 on): int32 version, int32 count, then entries of 44 bytes (version
// 1) or 45 (version 2: a byte more behind the first flags). The builder writes version 1 with
// one entry; here its entry and the zero padding behind it become two entries of version 2 up
// to TotalHeaderSize, the second with legacy flags whose high bytes are set, so that a reading
// of 44 bytes an entry would leave two bytes that are not padding. Read as version 1, the same
// bytes leave them too.
TEST(HeaderReader, ReadsDataResourcesOfEitherVersionWholeAndNoFurther) {
  for (const char* label : {"5.3-bulk", "5.6-split-bulk"}) {
    SCOPED_TRACE(label);
    vantrel_test::PackagePlan plan =
        vantrel_test::StandardPlan(vantrel_test::LayoutNamed(label), "Chars", "Hero", 2, 7);
    plan.headerPadding = 46;  // 44 + 46 = two entries of 45 bytes
    const RealPackage p = vantrel_test::BuildRealPackage(plan);
    ASSERT_TRUE(Read(p.uasset).recognised) << Describe(Read(p.uasset));
    uint32_t table = 0;
    for (const RealPackage::Table& t : p.tables) {
      if (t.name == "DataResources") table = t.start;
    }
    ASSERT_NE(table, 0u);
    ASSERT_EQ(Word(p.uasset, table), 1u);
    ASSERT_EQ(Word(p.uasset, table + 4), 1u);
    ASSERT_EQ(table + 8 + 44 + 46, p.totalHeaderSize);
    // A version 2 entry from the version 1 entry: the byte behind its flags inserted.
    const auto begin = p.uasset.begin() + table + 8;
    Bytes entry(begin, begin + 4);
    entry.push_back('\x01');
    entry.insert(entry.end(), begin + 4, begin + 44);
    Bytes second = entry;
    SetWord(second, 41, 0x01010000);  // legacy flags
    Bytes two = p.uasset;
    std::copy(entry.begin(), entry.end(), two.begin() + table + 8);
    std::copy(second.begin(), second.end(), two.begin() + table + 8 + 45);
    struct Case {
      const char* what;
      uint32_t version;
      uint32_t count;
      bool recognised;
    };
    const Case cases[] = {
        {"version 2, two entries up to TotalHeaderSize", 2, 2, true},
        {"version 2, one entry and bytes that are not padding", 2, 1, false},
        {"version 2, three entries: past TotalHeaderSize", 2, 3, false},
        {"version 1, two entries and bytes that are not padding", 1, 2, false},
        {"version 3", 3, 2, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Bytes bytes = two;
      SetWord(bytes, table, c.version);
      SetWord(bytes, table + 4, c.count);
      const PackageHeader h = Read(bytes);
      EXPECT_EQ(h.recognised, c.recognised) << Describe(h);
    }
  }
}

}  // namespace
