// The command line: a verb (rename, the default; check; batch; finish; help) with its options and
// paths, or what is wrong with it. The options are one table (Options()): their names, their
// values, the verbs that take them and what they set; the parser, its messages and the verbs'
// help all read it.
#ifndef VANTREL_TOOLS_ARGS_H
#define VANTREL_TOOLS_ARGS_H

#include <stddef.h>

#include <string>
#include <vector>

namespace vantrel_cli {

enum class Verb { kRename, kCheck, kBatch, kFinish, kHelp, kVersion };

// The inputs are named as the C API names them: FIRST is the package the names come from (whose
// identity the output takes), SECOND the package the content comes from.
struct CommandLine {
  Verb verb = Verb::kRename;
  std::string helpTopic;   // kHelp: "", "rename", "check", "batch" or "finish"
  bool json = false;       // --json
  bool as = false;         // check --as FIRST SECOND: the plan of SECOND under FIRST's names
  std::string asIdentity;  // that FIRST, the package whose identity SECOND would take
  bool summary = false;    // --summary
  bool companions = true;  // --no-companions turns off
  bool check = true;       // --no-check turns off
  bool dryRun = false;     // --dry-run
  bool backup = false;     // --backup
  bool allowOtherVersion = false;  // --allow-other-version
  bool quiet = false;              // --quiet, -q
  bool verbose = false;            // --verbose, -v (the summary)
  unsigned jobs = 0;               // batch --jobs N; 0: the processor count
  std::string list;                // batch LIST
  std::vector<std::string> paths;
  std::string error;  // not empty: what is wrong with the command line
};

// What an option does to the command line; the parser switches on it once.
enum class OptionField {
  kHelp,
  kVersion,
  kBatch,
  kAs,
  kJobs,
  kDryRun,
  kBackup,
  kAllowOtherVersion,
  kNoCompanions,
  kNoCheck,
  kSummary,
  kVerbose,
  kQuiet,
  kJson,
};

// The verbs that take an option, as bits.
enum : unsigned {
  kForRename = 1u << 0,
  kForCheck = 1u << 1,
  kForBatch = 1u << 2,
  kForFinish = 1u << 3,
  kForAll = kForRename | kForCheck | kForBatch | kForFinish,
};

// An option's line in the help of the verbs of verbs.
struct OptionHelp {
  unsigned verbs;
  const char* text;
};

struct Option {
  const char* longName;   // "--jobs"
  const char* shortName;  // "-j"; nullptr when it has none
  const char* value;      // its value in the help ("N"); nullptr when it takes none
  const char* needs;      // what the value is, for the message when it is missing
  unsigned verbs;         // the verbs that take it
  OptionField field;
  OptionHelp help[3];  // the first whose verbs hold the verb is shown; none: not listed
};

// The program's options, in the order of the help.
const Option* Options(size_t* count);

// kForRename and so on for the four verbs that take options; 0 for help and version.
unsigned VerbBit(Verb verb);
// "rename", "check", "batch" or "finish" (help and version: "rename").
const char* VerbName(Verb verb);

// The options the verb takes, one line each ("  -j N, --jobs N  renames at once ..."), for its
// help.
std::string OptionLines(Verb verb);

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace vantrel_cli

#endif
