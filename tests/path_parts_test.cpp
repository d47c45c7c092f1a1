// The parts of a path and the small text helpers of base/, which the library's messages, its
// native paths and the program's lines share.
#include <gtest/gtest.h>

#include <string>

#include "base/path_parts.h"
#include "base/text.h"

namespace {

TEST(PathParts, FolderNameStemAndExtension) {
  const struct {
    std::string path, folder, name, stem, extension;
  } cases[] = {
    {"mods/Hero.uasset", "mods/", "Hero.uasset", "Hero", ".uasset"},
    {"Hero.uasset", "", "Hero.uasset", "Hero", ".uasset"},
    {"out/Hero.uasset.bak", "out/", "Hero.uasset.bak", "Hero.uasset", ".bak"},
    {"mods.new/Hero", "mods.new/", "Hero", "Hero", ""},   // a dot in a folder is no extension
    {"mods/.uasset", "mods/", ".uasset", ".uasset", ""},  // nor one that starts the name
    {"mods/Hero.", "mods/", "Hero.", "Hero", "."},
    {"out/", "out/", "", "", ""},
    {"", "", "", "", ""},
#if defined(_WIN32)
    {"C:\\mods\\Hero.umap", "C:\\mods\\", "Hero.umap", "Hero", ".umap"},
#else
    {"mods\\x.y\\Hero", "", "mods\\x.y\\Hero", "mods\\x", ".y\\Hero"},  // '\' is a letter here
#endif
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vantrel::FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(vantrel::NameOf(c.path), c.name) << c.path;
    EXPECT_EQ(vantrel::StemOf(c.path), c.stem) << c.path;
    EXPECT_EQ(vantrel::ExtensionOf(c.path), c.extension) << c.path;
    // Wide paths, as Windows' file functions take them, are cut at the same places.
    const std::wstring wide(c.path.begin(), c.path.end());
    EXPECT_EQ(vantrel::StemOf(wide), std::wstring(c.stem.begin(), c.stem.end())) << c.path;
    EXPECT_EQ(vantrel::FolderOf(wide), std::wstring(c.folder.begin(), c.folder.end())) << c.path;
  }
}

TEST(TextHelpers, HexQuotedAndPrefixes) {
  EXPECT_EQ(vantrel::Hex(0xE9, 2), "0xE9");
  EXPECT_EQ(vantrel::Hex(0xD800, 4), "0xD800");
  EXPECT_EQ(vantrel::Hex(0x12A, 6), "0x00012A");
  EXPECT_EQ(vantrel::Hex(0, 2), "0x00");
  EXPECT_EQ(vantrel::Hex(0x123456789ABCull, 6), "0x123456789ABC");  // more digits when needed
  EXPECT_EQ(vantrel::Quoted("mods/Hero.uasset"), "\"mods/Hero.uasset\"");
  EXPECT_TRUE(vantrel::StartsWith(std::wstring(L"\\\\?\\C:\\x"), L"\\\\?\\"));
  EXPECT_FALSE(vantrel::StartsWith(std::wstring(L"\\\\"), L"\\\\?\\"));
  EXPECT_TRUE(vantrel::StartsWith(L"\\\\.\\pipe", L"\\\\.\\"));
  EXPECT_FALSE(vantrel::StartsWith(L"\\\\", L"\\\\.\\"));  // a text shorter than the prefix
  EXPECT_TRUE(vantrel::StartsWith(L"", L""));
}

}  // namespace
