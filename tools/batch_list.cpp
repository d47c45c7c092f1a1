#include "batch_list.h"

#include <map>

#include "files.h"

namespace vantrel_cli {

namespace {

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

bool Blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

bool ReadBatchList(const std::string& path, std::vector<BatchLine>* lines,
                   std::vector<std::string>* skipped, std::string* error) {
  std::vector<char> bytes;
  std::string reason;
  if (!ReadWhole(path, &bytes, &reason)) {
    *error = "cannot read the list " + path + ": " + reason;
    return false;
  }
  std::string text(bytes.begin(), bytes.end());
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // a UTF-8 byte order mark
  std::map<std::string, int> outputs;
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (Blank(line) || line[first] == '#') continue;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (line.find('\0') != std::string::npos) {
      skipped->push_back(where + "a zero byte in the line");
      continue;
    }
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() != 3) {
      skipped->push_back(where + "expected FIRST<TAB>SECOND<TAB>OUTPUT, found " +
                         std::to_string(fields.size()) + " field" +
                         (fields.size() == 1 ? "" : "s"));
      continue;
    }
    bool empty = false;
    for (const std::string& field : fields) empty = empty || field.empty();
    if (empty) {
      skipped->push_back(where + "an empty path");
      continue;
    }
    const std::string output = AbsolutePath(fields[2]);
    const auto earlier = outputs.find(output);
    if (earlier != outputs.end()) {
      skipped->push_back(where + fields[2] + " is the output of line " +
                         std::to_string(earlier->second) + " too");
      continue;
    }
    outputs[output] = number;
    lines->push_back({number, fields[0], fields[1], fields[2]});
  }
  return true;
}

}  // namespace vantrel_cli
