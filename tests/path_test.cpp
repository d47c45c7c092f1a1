// The path helpers, through the library's exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library.h"

namespace {

// Returns the text the library leaves: the path is copied into a writable, zero-terminated buffer,
// cut in place and read back up to its first zero byte.
std::string Cut(const std::string& path) {
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back(0);
  buffer.push_back('!');  // behind the terminator: must stay untouched
  vantrel_test::Library().RemoveExtension(buffer.data());
  EXPECT_EQ(buffer.back(), '!') << path;
  return std::string(buffer.data());
}

// The string the pointer is left on.
std::string FileName(const std::string& path) {
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back(0);
  const std::vector<char> before = buffer;
  char* p = buffer.data();
  vantrel_test::Library().TurnPathIntoFilename(&p);
  EXPECT_EQ(buffer, before) << "the characters are not changed";
  // The pointer may end on the terminator itself, as it does for a path with nothing behind its
  // last separator.
  EXPECT_TRUE(p >= buffer.data() && p < buffer.data() + buffer.size());
  return std::string(p);
}

TEST(RemoveExtension, CutsAtTheFirstDotOfTheWholeString) {
  struct Case {
    const char* path;
    const char* cut;
  };
  // The dot in a folder name counts too: mods.new is cut at its dot, which drops the file name
  // with it.
  const Case cases[] = {
      {"C:\\mods\\Hero.uasset", "C:\\mods\\Hero"},
      {"C:\\mods.new\\Hero.uasset", "C:\\mods"},
      {"archive.tar.gz", "archive"},
      {".hidden", ""},
      {".\\Hero.uasset", ""},
      {"..\\Hero.uasset", ""},
      {"", ""},
      {"C:\\mods\\Hero", "C:\\mods\\Hero"},
      {"Hero.", "Hero"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cut(c.path), c.cut) << c.path;
}

TEST(TurnPathIntoFilename, MovesPastTheLastSeparatorOfEitherKind) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\mods\\Hero", "Hero"}, {"a/b\\c", "c"},    {"a\\b/c", "c"}, {"Hero", "Hero"},
      {"C:Hero", "C:Hero"},       {"C:\\mods\\", ""}, {"/", ""},       {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FileName(c.path), c.name) << c.path;
}

TEST(PathHelpers, InTheRenamesOrderADottedFolderGivesTheFolderName) {
  // std::end of a literal lies behind its terminator, so the buffer is zero-terminated without a
  // push_back.
  std::vector<char> buffer(std::begin("C:\\mods.new\\Hero.uasset"),
                           std::end("C:\\mods.new\\Hero.uasset"));
  char* p = buffer.data();
  // The cut leaves C:\mods, whose last part is mods. With the two calls swapped, p would reach
  // Hero.uasset first and end as Hero.
  vantrel_test::Library().RemoveExtension(p);
  vantrel_test::Library().TurnPathIntoFilename(&p);
  EXPECT_STREQ(p, "mods");
}

}  // namespace
