// The parts of a path, for UTF-8 paths (std::string) and Windows' wide ones (std::wstring) alike:
// its folder, its file name, the name's stem and extension. Only text: nothing touches the disk.
#ifndef VANTREL_BASE_PATH_PARTS_H
#define VANTREL_BASE_PATH_PARTS_H

#include <stddef.h>

#include <string>

namespace vantrel {

// What separates a path's parts: '/', and on Windows '\' too.
template <typename Char>
bool IsSeparator(Char c) {
#if defined(_WIN32)
  return c == Char('/') || c == Char('\\');
#else
  return c == Char('/');
#endif
}

// Where the file name starts: after the last separator, or at 0.
template <typename Char>
size_t NameStart(const std::basic_string<Char>& path) {
  size_t start = path.size();
  while (start > 0 && !IsSeparator(path[start - 1])) --start;
  return start;
}

// Where the name's last extension starts (its dot), or the path's end when it has none; a dot
// that starts the name does not count (".uasset" is a stem).
template <typename Char>
size_t ExtensionStart(const std::basic_string<Char>& path) {
  const size_t name = NameStart(path);
  for (size_t i = path.size(); i > name + 1; --i) {
    if (path[i - 1] == Char('.')) return i - 1;
  }
  return path.size();
}

// Everything up to and including the last separator (empty when there is none): "mods/".
template <typename Char>
std::basic_string<Char> FolderOf(const std::basic_string<Char>& path) {
  return path.substr(0, NameStart(path));
}

// The file name: what follows the last separator, "Hero.uasset".
template <typename Char>
std::basic_string<Char> NameOf(const std::basic_string<Char>& path) {
  return path.substr(NameStart(path));
}

// The file name without its last extension: "Hero".
template <typename Char>
std::basic_string<Char> StemOf(const std::basic_string<Char>& path) {
  const size_t name = NameStart(path);
  return path.substr(name, ExtensionStart(path) - name);
}

// The name's last extension with its dot, ".uasset"; empty when it has none.
template <typename Char>
std::basic_string<Char> ExtensionOf(const std::basic_string<Char>& path) {
  return path.substr(ExtensionStart(path));
}

}  // namespace vantrel

#endif
