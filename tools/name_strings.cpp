#include "name_strings.h"

#include <string.h>

#include "base/path_parts.h"

#include "package/name_search.h"
#include "text/search.h"

namespace vantrel_cli {

std::string SearchedName(const std::string& path) {
  const std::string name = vantrel::NameOf(path);
  return name.substr(0, name.find('.'));
}

namespace {

std::string StringAt(const std::vector<char>& data, uint32_t start) {
  const char* begin = data.data() + start;
  const void* end = memchr(begin, 0, data.size() - start);
  return std::string(begin,
                     end != nullptr ? static_cast<const char*>(end) : data.data() + data.size());
}

}  // namespace

std::vector<NameString> StringsHolding(const std::string& name, const std::vector<char>& data) {
  std::vector<NameString> found;
  if (name.empty() || data.size() < 8) return found;
  const unsigned int size = static_cast<unsigned int>(data.size());
  unsigned int pos1 = 0, pos2 = 0;
  int count = 0;
  // The search's lines for fewer than two and for a third are not wanted here.
  count =
      vantrel::FindNameEntries(name.c_str(), data.data(), size, &pos1, &pos2, vantrel::Silent());
  if (count >= 1) found.push_back({pos1, StringAt(data, pos1 + 4)});
  if (count >= 2) found.push_back({pos2, StringAt(data, pos2 + 4)});
  if (count < 3) return found;
  // The later ones: the search again from the last byte of the string found before, so that
  // the terminator in front of the next string lies inside the searched range.
  uint32_t from = pos2 + 4 + static_cast<uint32_t>(found.back().text.size());
  while (from + 1 < size) {
    const uint32_t base = from - 1;
    const unsigned int start = vantrel::FindPath(name.c_str(), static_cast<int>(name.size()),
                                                 data.data() + base, size - base);
    if (start == 0) break;
    const uint32_t at = base + start;
    found.push_back({at - 4, StringAt(data, at)});
    from = at + static_cast<uint32_t>(found.back().text.size());
  }
  return found;
}

}  // namespace vantrel_cli
