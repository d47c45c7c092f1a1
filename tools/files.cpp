/*
 * Splits paths as text, without touching the disk; the functions for name, stem and extension all
 * build on FolderPart, so folder and name join back to the whole path.
 */
#include "files.h"

namespace vantrel_cli {

bool IsSeparator(char c) {
#if defined(_WIN32)
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

std::string FolderPart(const std::string& path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return path.substr(0, i);
  }
  return std::string();
}

std::string NamePart(const std::string& path) { return path.substr(FolderPart(path).size()); }

std::string Stem(const std::string& path) {
  const std::string name = NamePart(path);
  const size_t dot = name.rfind('.');
  // A '.' in first place starts no extension: ".uasset" stays whole, while "A.b.uasset" gives
  // "A.b".
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string WithExtension(const std::string& path, const std::string& extension) {
  return FolderPart(path) + Stem(path) + extension;
}

}  // namespace vantrel_cli
