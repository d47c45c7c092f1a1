// Many renames at once: the lines of a list file on a pool of threads, each rename's lines
// shown in list order, a progress line on a terminal, and a summary.
#ifndef VANTREL_TOOLS_BATCH_H
#define VANTREL_TOOLS_BATCH_H

#include <string>

#include "rename_job.h"

namespace vantrel_cli {

// Runs the list; returns the exit status (0 all written, 1 one failed or was skipped, 2 the
// list cannot be read). jobs 0: the processor count.
int RunBatch(const std::string& list, unsigned jobs, const RenameOptions& options);

}  // namespace vantrel_cli

#endif
