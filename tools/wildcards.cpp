#include "wildcards.h"

#include <stdint.h>

#include <algorithm>

#include "base/path_parts.h"
#include "base/utf.h"

#if defined(_WIN32)
#include <windows.h>

#include "unicode.h"
#endif

namespace vantrel_cli {

namespace {

// A byte that is not part of a well-formed UTF-8 sequence, as a character of its own above
// every code point.
const unsigned kRawByte = 0x110000;

// The characters of UTF-8 text, as code points.
std::vector<unsigned> CodePoints(const std::string& text) {
  std::vector<unsigned> codes;
  size_t i = 0;
  while (i < text.size()) {
    uint32_t code = 0;
    const size_t length = vantrel::Utf8SequenceAt(text, i, &code);
    if (length > 0) {
      codes.push_back(code);
      i += length;
    } else {
      codes.push_back(kRawByte + static_cast<unsigned char>(text[i]));
      ++i;
    }
  }
  return codes;
}

// The capital of a small letter of the Latin, Greek and Cyrillic alphabets (simple case
// mapping); any other character as it is.
unsigned Capital(unsigned c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c < 0xE0) return c;
  if (c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x0178;
  // Latin Extended-A: capital and small letter side by side.
  if ((c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) ||
      (c >= 0x014A && c <= 0x0177)) {
    return c & ~1u;
  }
  if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) {
    return (c & 1u) != 0 ? c : c - 1;
  }
  // Greek.
  if (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) return c - 0x20;
  if (c == 0x03C2) return 0x03A3;  // final sigma
  if (c == 0x03AC) return 0x0386;
  if (c >= 0x03AD && c <= 0x03AF) return c - 0x25;
  if (c == 0x03CC) return 0x038C;
  if (c == 0x03CD || c == 0x03CE) return c - 0x3F;
  if (c == 0x03CA || c == 0x03CB) return c - 0x20;
  // Cyrillic.
  if (c >= 0x0430 && c <= 0x044F) return c - 0x20;
  if (c >= 0x0450 && c <= 0x045F) return c - 0x50;
  if ((c >= 0x0460 && c <= 0x0481) || (c >= 0x048A && c <= 0x04BF) ||
      (c >= 0x04D0 && c <= 0x052F)) {
    return c & ~1u;
  }
  if (c >= 0x04C1 && c <= 0x04CE) return (c & 1u) != 0 ? c : c - 1;
  if (c == 0x04CF) return 0x04C0;
  return c;
}

std::vector<unsigned> Folded(const std::string& text, bool ignoreCase) {
  std::vector<unsigned> codes = CodePoints(text);
  if (ignoreCase) {
    for (unsigned& c : codes) c = Capital(c);
  }
  return codes;
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name, bool ignoreCase) {
  const std::vector<unsigned> p = Folded(pattern, ignoreCase);
  const std::vector<unsigned> n = Folded(name, ignoreCase);
  // The last '*' met and the character of the name it last took up to: on a mismatch that '*'
  // takes one character more. An earlier '*' never needs to take more than it did.
  size_t i = 0, k = 0;
  size_t star = std::string::npos, resume = 0;
  while (k < n.size()) {
    if (i < p.size() && p[i] == '*') {
      star = i++;
      resume = k;
    } else if (i < p.size() && (p[i] == '?' || p[i] == n[k])) {
      ++i, ++k;
    } else if (star != std::string::npos) {
      i = star + 1;
      k = ++resume;
    } else {
      return false;
    }
  }
  while (i < p.size() && p[i] == '*') ++i;
  return i == p.size();
}

std::vector<std::string> MatchingNames(const std::string& pattern,
                                       const std::vector<std::string>& names, bool ignoreCase) {
  std::vector<std::pair<std::vector<unsigned>, std::string>> matches;
  for (const std::string& name : names) {
    if (WildcardMatch(pattern, name, ignoreCase))
      matches.emplace_back(Folded(name, ignoreCase), name);
  }
  std::sort(matches.begin(), matches.end());
  std::vector<std::string> sorted;
  for (auto& match : matches) sorted.push_back(std::move(match.second));
  return sorted;
}

#if defined(_WIN32)

namespace {

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// The argument's folder part: up to its last separator, or its drive ("C:*.uasset").
std::string FolderOf(const std::string& argument) {
  std::string folder = vantrel::FolderOf(argument);
  if (folder.empty() && argument.size() >= 2 && argument[1] == ':') folder = argument.substr(0, 2);
  return folder;
}

// The names of the files in the folder (a folder part as written, empty for the current one).
std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileExW(Utf8ToWide(folder + "*").c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      names.push_back(WideToUtf8(data.cFileName));
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

}  // namespace

std::vector<std::string> ExpandWildcards(const std::vector<std::string>& arguments) {
  std::vector<std::string> expanded;
  for (const std::string& argument : arguments) {
    const std::string folder = FolderOf(argument);
    const std::string pattern = argument.substr(folder.size());
    // "\\?\" starts a path that Windows takes as it is; its '?' is no wildcard.
    const size_t prefix = folder.compare(0, 4, "\\\\?\\") == 0 ? 4 : 0;
    std::vector<std::string> names;
    if (HasWildcard(pattern) && !HasWildcard(folder.substr(prefix))) {
      names = MatchingNames(pattern, FileNames(folder), true);
    }
    if (names.empty()) {
      expanded.push_back(argument);
      continue;
    }
    for (const std::string& name : names) expanded.push_back(folder + name);
  }
  return expanded;
}

#else

std::vector<std::string> ExpandWildcards(const std::vector<std::string>& arguments) {
  return arguments;
}

#endif

}  // namespace vantrel_cli
