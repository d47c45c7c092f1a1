// vantrel-rename: the command-line program for modders, and an example host of the library.
// It loads the library by name at run time, as mod managers do, and renames through its export;
// the check reads headers with the library's own reader, linked in.
#include <exception>
#include <string>
#include <vector>

#include "args.h"
#include "batch.h"
#include "check_command.h"
#include "console.h"
#include "help.h"
#include "library.h"
#include "rename_job.h"

using namespace vantrel_cli;

namespace {

int Run(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(Arguments(argc, argv));
  const int usageStatus = line.verb == Verb::kRename ? 1 : 2;
  if (!line.error.empty()) {
    ErrLine(line.error);
    ErrLine("see vantrel-rename --help");
    return usageStatus;
  }
  if (line.verb == Verb::kHelp) {
    Out(HelpText(line.helpTopic));
    return 0;
  }
  if (line.verb == Verb::kCheck) {
    return line.as ? RunCheckAs(line.asFirst, line.paths[0], line.json)
                   : RunCheck(line.paths, line.json);
  }

  RenameOptions options;
  options.companions = line.companions;
  options.check = line.check;
  options.summary = line.summary;
  if (line.verb == Verb::kBatch) return RunBatch(line.list, line.jobs, options);

  const RenameOutcome outcome = RunRename(line.paths[0], line.paths[1], line.paths[2], options);
  Out(outcome.out);
  Err(outcome.err);
  return outcome.written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  InitConsole();
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {  // out of memory, most likely; nothing was half-written
    ErrLine(std::string("stopped: ") + e.what());
    return 2;
  }
}
