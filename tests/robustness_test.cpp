// Files that are not what the rename expects: empty, cut short, huge, or with length fields
// and offsets at extreme values. The rename must return 0 or 1 without crashing, write nothing
// on 0, and leave no temporary file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "package_builder.h"
#include "capture.h"
#include "files.h"
#include "library.h"

namespace {

using vantrel_test::Bytes;
using vantrel_test::BuildPackage;
using vantrel_test::Package;
using vantrel_test::TempFolder;

const std::vector<std::string> kHero = {"/Game/Characters/Hero", "Hero", "None"};
const std::vector<std::string> kVillain = {"/Game/Characters/Villain", "Villain", "None"};

// Renames Hero.uasset (first) and Villain.uasset (second) into Out.uasset and checks that a 0
// result left the folder as it was. Returns the result.
int RenameInFolder(const TempFolder& folder) {
  const vantrel_test::Api& api = vantrel_test::Library();
  const std::vector<std::string> before = folder.Names();
  std::vector<char> a = vantrel_test::Writable(folder / "Hero.uasset"),
                    b = vantrel_test::Writable(folder / "Villain.uasset"),
                    o = vantrel_test::Writable(folder / "Out.uasset");
  int result = -1;
  vantrel_test::CaptureStdout([&] { result = api.RenameUasset(a.data(), b.data(), o.data()); });
  EXPECT_TRUE(result == 0 || result == 1) << result;
  if (result == 0) {
    EXPECT_EQ(folder.Names(), before);
  } else {
    std::filesystem::remove(folder / "Out.uasset");
  }
  return result;
}

int Rename(const Bytes& first, const Bytes& second) {
  TempFolder folder;
  vantrel_test::WriteFile(folder / "Hero.uasset", first);
  vantrel_test::WriteFile(folder / "Villain.uasset", second);
  return RenameInFolder(folder);
}

TEST(Robustness, EveryTruncationOfEitherPackage) {
  const Bytes hero = BuildPackage(kHero, 64).bytes, villain = BuildPackage(kVillain, 64).bytes;
  ASSERT_EQ(Rename(hero, villain), 1);
  int written = 0;
  for (size_t length = 0; length < villain.size(); ++length) {
    written += Rename(hero, Bytes(villain.begin(), villain.begin() + length));
  }
  for (size_t length = 0; length < hero.size(); ++length) {
    written += Rename(Bytes(hero.begin(), hero.begin() + length), villain);
  }
  // A cut second package keeps its entries only when the cut lies behind them and behind the
  // word that the header points at; all other cuts are refused.
  EXPECT_GT(written, 0);
  EXPECT_LT(written, static_cast<int>(villain.size() + hero.size()));
}

TEST(Robustness, ExtremeLengthFieldsAndOffsets) {
  const Package hero = BuildPackage(kHero), villain = BuildPackage(kVillain);
  const uint32_t size = static_cast<uint32_t>(villain.bytes.size());
  struct Case {
    const char* what;
    bool inFirst;
    uint32_t at;
    uint32_t value;
    int result;  // -1: either, as long as nothing breaks
  };
  // A length whose top byte is not zero hides the zero in front of the entry's text, so the
  // search takes the string to start inside the length field: any outcome but a fault will do.
  const Case cases[] = {
      {"first entry length 0", false, villain.entries[0], 0, 1},
      {"first entry length 2^24 - 1", false, villain.entries[0], 0x00FFFFFF, 0},
      {"first entry length 2^31 - 1", false, villain.entries[0], 0x7FFFFFFF, 0},
      {"first entry length -1", false, villain.entries[0], 0xFFFFFFFF, 0},
      {"second entry length 2^24 - 1", false, villain.entries[1], 0x00FFFFFF, 0},
      {"taken-over entry length 2^24 - 1", true, hero.entries[1], 0x00FFFFFF, 0},
      {"taken-over entry length -2^31", true, hero.entries[0], 0x80000000, -1},
      {"word at 61 is 0", false, 61, 0, 1},
      {"word at 61 just fits", false, 61, size - 36, 1},
      {"word at 61 one byte too far", false, 61, size - 35, 0},
      {"word at 61 is 2^32 - 1", false, 61, 0xFFFFFFFF, 0},
      {"word at 61 wraps to a small position", false, 61, 0xFFFFFFE0, 0},
  };
  for (const Case& c : cases) {
    Bytes first = hero.bytes, second = villain.bytes;
    vantrel_test::SetWord(c.inFirst ? first : second, c.at, c.value);
    const int result = Rename(first, second);
    if (c.result >= 0) {
      EXPECT_EQ(result, c.result) << c.what;
    }
  }
}

TEST(Robustness, EmptyAndMissingFiles) {
  const Bytes hero = BuildPackage(kHero).bytes, villain = BuildPackage(kVillain).bytes;
  EXPECT_EQ(Rename({}, villain), 0);
  EXPECT_EQ(Rename(hero, {}), 0);
  EXPECT_EQ(Rename({}, {}), 0);
}

// Sparse files cost no disk; a package of 4 GiB or more cannot be read whole.
TEST(Robustness, InputsOf4GiBOrMore) {
  const Bytes hero = BuildPackage(kHero).bytes, villain = BuildPackage(kVillain).bytes;
  for (const char* huge : {"Hero.uasset", "Villain.uasset"}) {
    TempFolder folder;
    vantrel_test::WriteFile(folder / "Hero.uasset", hero);
    vantrel_test::WriteFile(folder / "Villain.uasset", villain);
    std::error_code error;
    std::filesystem::resize_file(folder / huge, (uintmax_t{1} << 32) + hero.size(), error);
    if (error) GTEST_SKIP() << "cannot make a sparse file here: " << error.message();
    EXPECT_EQ(RenameInFolder(folder), 0) << huge;
  }
}

}  // namespace
