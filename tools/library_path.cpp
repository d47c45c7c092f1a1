/*
 * Turns the program's paths into narrow ones the library can open. For an input, several spellings
 * of the same file are tried in order, and the first that has no '.' in its folder part and fits
 * the code page wins. For an output only the code page matters. Outside Windows the conversion
 * changes nothing and cannot fail, so there only a '.' or an empty searched name can refuse a
 * path.
 */
#include "library_path.h"

#include <vector>

#include "files.h"

#if defined(_WIN32)
#include <windows.h>

#include "unicode.h"
#endif

namespace vantrel_cli {

namespace {

// Relative steps count too: the ".." in "../Hero.uasset" is a '.' in the folder part.
bool FolderHasDot(const std::string& path) {
  return FolderPart(path).find('.') != std::string::npos;
}

// The path in the library's code page; false when it does not fit.
bool Narrow(const std::string& path, std::string* narrow) {
#if defined(_WIN32)
  return WideToAnsi(Utf8ToWide(path), narrow);
#else
  *narrow = path;
  return true;
#endif
}

#if defined(_WIN32)
// The path with its folder in the short 8.3 form (empty when the system has none).
std::string WithShortFolder(const std::string& absolute) {
  // Only the folder is shortened: the system gives short forms just for what exists, and an output
  // file may not exist yet. The file name must also stay as it is, since the package's name comes
  // from it.
  const std::string folder = FolderPart(absolute);
  if (folder.empty()) return std::string();
  wchar_t buffer[32768];
  const DWORD n = GetShortPathNameW(Utf8ToWide(folder).c_str(), buffer, 32768);
  // Zero is a failure; a value of 32768 or more is the size the buffer would have needed.
  if (n == 0 || n >= 32768) return std::string();
  std::string shortFolder = WideToUtf8(std::wstring(buffer, n));
  if (!shortFolder.empty() && !IsSeparator(shortFolder.back())) shortFolder += '\\';
  return shortFolder + NamePart(absolute);
}
std::string CodePageName() { return "code page " + std::to_string(GetACP()); }
#endif

// The path relative to the current folder, when it lies inside it; else empty.
std::string RelativeToCurrent(const std::string& absolute) {
  std::string current = CurrentFolder();
  if (current.empty()) return std::string();
  // The closing separator keeps a sibling out: with "/home/me/" as the prefix, "/home/me2/a" is
  // not taken as lying inside "/home/me".
  if (!IsSeparator(current.back())) current += '/';
  if (absolute.size() <= current.size()) return std::string();
  for (size_t i = 0; i < current.size(); ++i) {
    const char a = absolute[i], c = current[i];
    // Either separator matches the other. A difference in letter case counts as outside, which
    // only costs this one candidate.
    if (a != c && !(IsSeparator(a) && IsSeparator(c))) return std::string();
  }
  return absolute.substr(current.size());
}

}  // namespace

// "Hero.v2.uasset" gives "Hero", a name without a '.' is returned whole, and ".uasset" gives an
// empty string.
std::string SearchedName(const std::string& path) {
  const std::string name = NamePart(path);
  return name.substr(0, name.find('.'));
}

bool InputPathForLibrary(const std::string& path, std::string* narrow, std::string* reason) {
  const std::string name = NamePart(path);
  if (SearchedName(path).empty()) {
    *reason = "its file name " + (name.empty() ? std::string("is empty") : "begins with '.'") +
              ", and the library takes the package's name from the file name up to its first '.'";
    return false;
  }
#if defined(_WIN32)
  // Checked before the folders, because every candidate below ends in this same file name.
  std::string ignored;
  if (!Narrow(name, &ignored)) {
    *reason = "its file name has characters that the library's " + CodePageName() +
              " cannot hold, and the library takes the package's name from it";
    return false;
  }
#endif
  const std::string absolute = AbsolutePath(path);
  // The relative form helps when the current folder itself has a '.': from "/mods/v1.2", the file
  // "/mods/v1.2/Hero.uasset" becomes "Hero.uasset".
  std::vector<std::string> candidates = {path, RelativeToCurrent(absolute), absolute};
#if defined(_WIN32)
  candidates.push_back(WithShortFolder(absolute));
#endif
  // Tells the two failures apart: no spelling without a '.', or at least one that the code page
  // could not hold.
  bool dotFree = false;
  for (const std::string& candidate : candidates) {
    if (candidate.empty() || FolderHasDot(candidate)) continue;
    dotFree = true;
    if (Narrow(candidate, narrow)) return true;
  }
  if (!dotFree) {
    *reason =
        "the library cuts a path at its first '.' and would search for the wrong name, "
        "and no path to the file has a folder part without a '.'; run the program from "
        "the package's folder, or move the package to a folder whose path has no '.'";
  } else {
#if defined(_WIN32)
    *reason = "its folder has characters that the library's " + CodePageName() +
              " cannot hold, and it has no short (8.3) name without a '.'";
#endif
  }
  return false;
}

bool OutputPathForLibrary(const std::string& path, std::string* narrow, std::string* reason) {
  if (Narrow(path, narrow)) return true;
#if defined(_WIN32)
  std::string ignored;
  // A short folder cannot help when the file name itself does not convert, so this gets its own
  // reason.
  if (!Narrow(NamePart(path), &ignored)) {
    *reason = "its file name has characters that the library's " + CodePageName() + " cannot hold";
    return false;
  }
  const std::string shortForm = WithShortFolder(AbsolutePath(path));
  if (!shortForm.empty() && Narrow(shortForm, narrow)) return true;
  *reason = "its folder has characters that the library's " + CodePageName() +
            " cannot hold, and no short (8.3) name";
#else
  (void)reason;
#endif
  return false;
}

}  // namespace vantrel_cli
