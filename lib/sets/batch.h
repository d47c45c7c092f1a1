// Many renames as one batch, with one meaning whatever the number of threads: a snapshot, then
// chains. Every input set is used as it was when the batch began, except an input that does not
// exist yet and that an earlier line writes: that line waits for the earlier one (and fails,
// saying why, when the earlier one failed). So a list that swaps two packages in place gives each
// the other's content, and one thread or eight give the same files. Lines that write the same
// file, or files of one set (X.uasset and X.umap share X.uexp), are all refused before anything
// is written; the other lines run. Each line is all or nothing; the batch as a whole is not.
#ifndef VANTREL_SETS_BATCH_H
#define VANTREL_SETS_BATCH_H

#include <stddef.h>

#include <string>
#include <vector>

#include "sets/rename_set.h"

namespace vantrel {

struct BatchLine {
  int number;  // in the list, for messages
  std::string identity, content, output;
};

// Called once per line, in list order, as soon as that line and all before it are done.
struct BatchSink {
  void (*finished)(void* context, size_t index, const SetRenameResult& result);
  void* context;
};

// Runs the lines on `jobs` threads (at least 1); the results come in list order, to sink and
// as the return value. options.cancel stops every line not yet replaced.
std::vector<SetRenameResult> RunBatch(const std::vector<BatchLine>& lines, unsigned jobs,
                                      const SetRenameOptions& options, const BatchSink& sink);

}  // namespace vantrel

#endif
