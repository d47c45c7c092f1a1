// finish: completes what a cut-short rename left unfinished in the sets of the paths given
// (lib/sets/finish_set.h), or says what it would do (--dry-run).
#ifndef VANTREL_TOOLS_FINISH_COMMAND_H
#define VANTREL_TOOLS_FINISH_COMMAND_H

#include <string>
#include <vector>

namespace vantrel_cli {

// Returns the exit status: 0 when every set is finished or had nothing to finish, 1 otherwise.
int RunFinish(const std::vector<std::string>& paths, bool dryRun, bool json);

}  // namespace vantrel_cli

#endif
