// The whole-file reader (internal to the library).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/reader.h"
#include "files.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

using vantrel_test::TempFolder;

struct Read {
  bool ok;
  char* data;
  unsigned int size;
};

// Out-values start at markers, so that a reader that writes them on failure is caught.
Read ReadWhole(const std::string& path) {
  static char marker;
  Read r{false, &marker, 0xDEADBEEFu};
  r.ok = vantrel::ReadFileIntoBuffer(path.c_str(), &r.data, &r.size);
  return r;
}

TEST(ReadFileIntoBuffer, ReturnsTheFilesBytesAndSize) {
  TempFolder folder;
  const std::vector<std::vector<char>> contents = {
      {}, {'x'}, {'\0', '\x1a', '\r', '\n', '\xff', 'A'}, std::vector<char>(70000, '\x5a')};
  for (const std::vector<char>& bytes : contents) {
    const std::string path = folder / "file.bin";
    vantrel_test::WriteFile(path, bytes);
    Read r = ReadWhole(path);
    ASSERT_TRUE(r.ok) << bytes.size();
    ASSERT_NE(r.data, nullptr);
    EXPECT_EQ(r.size, bytes.size());
    EXPECT_EQ(std::vector<char>(r.data, r.data + r.size), bytes);
    delete[] r.data;
  }
}

// Missing files, and files that are not regular files: a folder, the null device, on Linux a
// FIFO that no process writes to (refused at once, not waited on).
TEST(ReadFileIntoBuffer, FailsWithoutTouchingTheOutValues) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "folder.uasset");
  std::vector<std::string> paths = {folder / "missing.uasset", folder / "no/such.uasset",
                                    std::string(""), folder / "folder.uasset"};
#if defined(_WIN32)
  paths.push_back("NUL");
#else
  paths.push_back("/dev/null");
  if (mkfifo((folder / "fifo.uasset").c_str(), 0600) == 0) paths.push_back(folder / "fifo.uasset");
#endif
  for (const std::string& path : paths) {
    const Read r = ReadWhole(path);
    EXPECT_FALSE(r.ok) << path;
    EXPECT_EQ(r.size, 0xDEADBEEFu) << path;
  }
}

// A sparse file costs no disk. Its size modulo 2^32 is small, so a reader that kept the low
// 32 bits would succeed with the wrong data.
TEST(ReadFileIntoBuffer, RefusesFilesOf4GiBOrMore) {
  TempFolder folder;
  const std::string path = folder / "huge.uasset";
  vantrel_test::WriteFile(path, {'x'});
  for (const uintmax_t size : {uintmax_t{1} << 32, (uintmax_t{1} << 32) + 16}) {
    std::error_code error;
    std::filesystem::resize_file(path, size, error);
    if (error) GTEST_SKIP() << "cannot make a sparse file here: " << error.message();
    const Read r = ReadWhole(path);
    EXPECT_FALSE(r.ok) << size;
    EXPECT_EQ(r.size, 0xDEADBEEFu) << size;
  }
}

}  // namespace
