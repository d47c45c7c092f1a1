// Many renames at once: the lines of a list file as one batch of the library's sets/ layer
// (a snapshot of the inputs, then chains; lines that write one set refused), each line's report
// in list order, a progress line on a terminal, and a count at the end.
#ifndef VANTREL_TOOLS_BATCH_H
#define VANTREL_TOOLS_BATCH_H

#include <string>

#include "rename_job.h"

namespace vantrel_cli {

// Runs the list; returns the exit status (0 every line done, 1 one was not, 2 the list cannot
// be read). jobs 0: the processor count.
int RunBatch(const std::string& list, unsigned jobs, const RenameOptions& options);

}  // namespace vantrel_cli

#endif
