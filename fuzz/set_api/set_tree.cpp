/*
 * Snapshots a folder into an ordered map from relative path to kind and bytes, and compares two
 * such maps. The map's order makes the reported difference independent of the order in which the
 * file system lists entries.
 */
#include "set_tree.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace vantrel_fuzz {

Tree ReadTree(const std::string& root) {
  Tree tree;
  std::error_code error;
  for (fs::recursive_directory_iterator it(fs::u8path(root), error), end; !error && it != end;
       it.increment(error)) {
    const std::string path = fs::relative(it->path(), fs::u8path(root)).generic_u8string();
    TreeEntry entry;
    entry.folder = it->is_directory();
    if (!entry.folder) {
      std::ifstream in(it->path(), std::ios::binary);
      entry.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    tree[path] = entry;
  }
  return tree;
}

std::string FirstDifference(const Tree& expected, const Tree& found) {
  for (const auto& e : expected) {
    const auto f = found.find(e.first);
    if (f == found.end()) return e.first + " is missing";
    if (f->second.folder != e.second.folder) {
      return e.first + (e.second.folder ? " is no longer a folder" : " is a folder");
    }
    if (f->second.bytes != e.second.bytes) {
      return e.first + " holds " + std::to_string(f->second.bytes.size()) + " other bytes (" +
             std::to_string(e.second.bytes.size()) + " expected)";
    }
  }
  // Every expected path has matched by now, so just extra ones are left to find. With a and b
  // expected but a and c found, the call has already returned "b is missing" and c goes
  // unmentioned.
  for (const auto& f : found) {
    if (expected.find(f.first) == expected.end()) return f.first + " should not be there";
  }
  return std::string();
}

}  // namespace vantrel_fuzz
