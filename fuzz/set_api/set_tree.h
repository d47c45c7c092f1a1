// The files of a scratch folder as the set target compares them: every file and folder under
// it by its path from there ("out/Hero.uasset", '/' between names), a file with its bytes.
#ifndef VANTREL_FUZZ_SET_TREE_H
#define VANTREL_FUZZ_SET_TREE_H

#include <map>
#include <string>

namespace vantrel_fuzz {

struct TreeEntry {
  bool folder = false;
  std::string bytes;  // a file's
  bool operator==(const TreeEntry& other) const {
    return folder == other.folder && bytes == other.bytes;
  }
  bool operator!=(const TreeEntry& other) const { return !(*this == other); }
};

using Tree = std::map<std::string, TreeEntry>;

Tree ReadTree(const std::string& root);

// The first path at which the trees differ, and how ("" when they are the same).
std::string FirstDifference(const Tree& expected, const Tree& found);

}  // namespace vantrel_fuzz

#endif
