// The version resource of the DLL the loader finds, read back the way a host reads it
// (GetFileVersionInfo and VerQueryValue from version.dll), against the public header's numbers.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "exports/VantrelLib.h"

namespace {

// The whole version resource of the module that LoadLibrary("VantrelLib.dll") loads.
class VersionResource : public ::testing::Test {
 protected:
  // The DLL is loaded only to learn which file the loader picks; the resource is then read from
  // that file by path. A failed ASSERT here keeps the test body from running, so the tests can
  // rely on a filled block_.
  void SetUp() override {
    HMODULE module = LoadLibraryA("VantrelLib.dll");
    ASSERT_NE(module, nullptr);
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(module, path, sizeof path);
    ASSERT_GT(length, 0u);
    // A path too long for the buffer is cut and the buffer's size is returned, so a length equal
    // to sizeof path means a truncated path.
    ASSERT_LT(length, static_cast<DWORD>(sizeof path));
    path_ = path;
    FreeLibrary(module);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path_.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource in " << path_;
    // VerQueryValueA hands out pointers into this block, so it must not be resized or freed while
    // a test uses them.
    block_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoA(path_.c_str(), 0, size, block_.data()));
  }

  // A value of the StringFileInfo table the Translation entry names; "" when it is missing.
  std::string StringValue(const char* name) {
    struct Translation {
      WORD language;
      WORD codePage;
    };
    Translation* translations = nullptr;
    UINT size = 0;
    if (!VerQueryValueA(block_.data(), "\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations), &size) ||
        size < sizeof(Translation)) {
      return "";
    }
    char query[128];
    // The key is language then code page, each as four zero-padded hex digits: 0x0409 and 0x04b0
    // give \StringFileInfo\040904b0\FileVersion.
    snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", translations[0].language,
             translations[0].codePage, name);
    char* value = nullptr;
    if (!VerQueryValueA(block_.data(), query, reinterpret_cast<void**>(&value), &size) ||
        value == nullptr) {
      return "";
    }
    return std::string(value);
  }

  std::string path_;
  std::vector<char> block_;
};

TEST_F(VersionResource, BinaryVersionsAreTheHeadersNumbers) {
  VS_FIXEDFILEINFO* info = nullptr;
  UINT size = 0;
  ASSERT_TRUE(VerQueryValueA(block_.data(), "\\", reinterpret_cast<void**>(&info), &size));
  ASSERT_GE(size, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(info->dwSignature, 0xFEEF04BDu);
  // Each DWORD packs two 16-bit numbers, the first in the high word: version 1.2.3 gives
  // 0x00010002 here and 0x00030000 in low, so the fourth number must be 0.
  const DWORD high = (VANTREL_VERSION_MAJOR << 16) | VANTREL_VERSION_MINOR;
  const DWORD low = static_cast<DWORD>(VANTREL_VERSION_PATCH) << 16;
  EXPECT_EQ(info->dwFileVersionMS, high);
  EXPECT_EQ(info->dwFileVersionLS, low);
  EXPECT_EQ(info->dwProductVersionMS, high);
  EXPECT_EQ(info->dwProductVersionLS, low);
  EXPECT_EQ(info->dwFileType, static_cast<DWORD>(VFT_DLL));
  // Only flags that the mask marks as valid count, and none of those, such as debug or prerelease,
  // may be set.
  EXPECT_EQ(info->dwFileFlags & info->dwFileFlagsMask, 0u);
}

TEST_F(VersionResource, StringsNameTheLibraryAndItsVersion) {
  EXPECT_EQ(StringValue("FileVersion"), VANTREL_VERSION_STRING);
  EXPECT_EQ(StringValue("ProductVersion"), VANTREL_VERSION_STRING);
  EXPECT_EQ(StringValue("ProductName"), "VantrelLib");
  EXPECT_EQ(StringValue("InternalName"), "VantrelLib");
  EXPECT_EQ(StringValue("OriginalFilename"), "VantrelLib.dll");
  // A missing string also reads as "", so this demands a description without fixing its text.
  EXPECT_NE(StringValue("FileDescription"), "");
}

// Needs no DLL, hence no fixture. A suffix in the string, as in "1.2.3-rc", would fail.
TEST(VersionMacros, StringMatchesTheNumbers) {
  const std::string numbers = std::to_string(VANTREL_VERSION_MAJOR) + "." +
                              std::to_string(VANTREL_VERSION_MINOR) + "." +
                              std::to_string(VANTREL_VERSION_PATCH);
  EXPECT_EQ(numbers, VANTREL_VERSION_STRING);
}

}  // namespace
