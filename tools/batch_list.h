// The list file of a batch: FIRST<TAB>SECOND<TAB>OUTPUT lines, '#' comments, blank lines.
#ifndef VANTREL_TOOLS_BATCH_LIST_H
#define VANTREL_TOOLS_BATCH_LIST_H

#include <string>
#include <vector>

namespace vantrel_cli {

struct BatchLine {
  int number;  // line number in the file, from 1
  std::string first, second, output;
};

// Reads the list. Malformed lines (and lines whose output an earlier line writes) go to
// *skipped as "LIST:N: what" texts. False, with the reason, when the file cannot be read.
bool ReadBatchList(const std::string& path, std::vector<BatchLine>* lines,
                   std::vector<std::string>* skipped, std::string* error);

}  // namespace vantrel_cli

#endif
