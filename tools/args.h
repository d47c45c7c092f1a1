// The command line: a verb (rename, the default; check; batch; finish; help) with its options and
// paths, or what is wrong with it.
#ifndef VANTREL_TOOLS_ARGS_H
#define VANTREL_TOOLS_ARGS_H

#include <string>
#include <vector>

namespace vantrel_cli {

enum class Verb { kRename, kCheck, kBatch, kFinish, kHelp, kVersion };

struct CommandLine {
  Verb verb = Verb::kRename;
  std::string helpTopic;           // kHelp: "", "rename", "check" or "batch"
  bool json = false;               // --json: check, rename and batch
  bool as = false;                 // check --as FIRST SECOND: the plan of renaming SECOND as FIRST
  std::string asFirst;             // its FIRST
  bool summary = false;            // rename --summary
  bool companions = true;          // --no-companions turns off
  bool check = true;               // --no-check turns off
  bool dryRun = false;             // --dry-run
  bool backup = false;             // --backup
  bool allowOtherVersion = false;  // --allow-other-version
  bool quiet = false;              // -q
  bool verbose = false;            // -v (the summary)
  unsigned jobs = 0;               // batch -j N; 0: the processor count
  std::string list;                // batch LIST
  std::vector<std::string> paths;
  std::string error;  // not empty: what is wrong with the command line
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace vantrel_cli

#endif
