// One rename as the program does it, on the library's sets/ layer: everything checked before
// a byte is written, the package and its companions replaced together, the output checked
// after; and what the program says about it: one line per rename (or one JSON object), the
// names changed with --summary, failures with their reason on stderr.
#ifndef VANTREL_TOOLS_RENAME_JOB_H
#define VANTREL_TOOLS_RENAME_JOB_H

#include <string>

#include "sets/rename_set.h"

namespace vantrel_cli {

struct RenameOptions {
  vantrel::SetRenameOptions set;
  bool check = true;     // check the written output (--no-check turns off)
  bool summary = false;  // --summary / -v: the entries changed and the leftovers
  bool quiet = false;    // -q: failures only
  bool json = false;     // one JSON object per rename on stdout
};

struct RenameTask {
  int line = 0;  // the batch list's line, 0 for a single rename
  std::string identity, content, output;
};

// What a finished rename prints, and whether it counts as done: written (or planned, in a dry
// run) and its output checked as sound.
struct RenameReport {
  bool ok = false;
  std::string out;  // stdout
  std::string err;  // stderr
};

RenameReport ReportRename(const RenameTask& task, const vantrel::SetRenameResult& result,
                          const RenameOptions& options);

// A single rename; returns the exit status (0 done, 1 refused or failed).
int RunRename(const RenameTask& task, const RenameOptions& options);

}  // namespace vantrel_cli

#endif
