// The sets that tests/replace_set_test.cpp and its writer process (replace_set_child.cpp)
// write: each file's contents name the set and the file, so that a set read back tells whose
// files it holds.
#ifndef VANTREL_TESTS_REPLACE_SET_FILES_H
#define VANTREL_TESTS_REPLACE_SET_FILES_H

#include <string>
#include <vector>

namespace vantrel_test {

// The extensions a set of these tests may hold.
inline const std::vector<std::string>& SetExtensions() {
  static const std::vector<std::string> extensions = {".uasset", ".uexp", ".ubulk", ".uptnl"};
  return extensions;
}

// What a replacement writes: its tag, the extensions of its files in the order they are
// moved, and the extensions of the old files it removes.
struct WrittenSet {
  std::string tag;
  std::vector<std::string> files;
  std::vector<std::string> removed;
};

// Some kilobytes that differ with the tag and the extension.
inline std::string SetFileContent(const std::string& tag, const std::string& extension) {
  std::string content;
  for (int line = 0; line < 200; ++line) {
    content += tag + " " + extension + " line " + std::to_string(line) + "\n";
  }
  return content;
}

// The set that writer w writes in a round: always the .uasset and .uexp, the .ubulk and the
// .uptnl as the writer's number says; the extensions it lacks are removed.
inline WrittenSet WriterSet(int writer, int round) {
  WrittenSet set;
  set.tag = "writer " + std::to_string(writer) + " round " + std::to_string(round);
  set.files.push_back(".uexp");
  (writer % 4 == 0 || writer % 4 == 2 ? set.files : set.removed).push_back(".ubulk");
  (writer % 4 == 0 || writer % 4 == 3 ? set.files : set.removed).push_back(".uptnl");
  set.files.push_back(".uasset");
  return set;
}

}  // namespace vantrel_test

#endif
