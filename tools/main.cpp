// vantrel-rename: the command-line program for modders. It links the library's core and renames
// through its sets/ layer (the checks before writing, the companions, the set replaced as one,
// batches); check reads headers with the library's own reader.
#include <exception>
#include <string>
#include <vector>

#include "args.h"
#include "batch.h"
#include "check_command.h"
#include "console.h"
#include "exports/VantrelLib.h"
#include "finish_command.h"
#include "help.h"
#include "interrupt.h"
#include "rename_job.h"

using namespace vantrel_cli;

namespace {

int Run(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(Arguments(argc, argv));
  if (!line.error.empty()) {
    ErrLine(line.error);
    ErrLine("see vantrel-rename --help");
    return 2;
  }
  if (line.verb == Verb::kHelp) {
    Out(HelpText(line.helpTopic));
    return 0;
  }
  if (line.verb == Verb::kVersion) {
    Out("vantrel-rename " VANTREL_VERSION_STRING "\n");
    return 0;
  }
  if (line.verb == Verb::kFinish) return RunFinish(line.paths, line.dryRun, line.json);
  if (line.verb == Verb::kCheck) {
    return line.as ? RunCheckAs(line.asIdentity, line.paths[0], line.json, line.verbose)
                   : RunCheck(line.paths, line.json, line.verbose);
  }

  RenameOptions options;
  options.set.companions = line.companions;
  options.set.allowOtherVersion = line.allowOtherVersion;
  options.set.backup = line.backup;
  options.set.dryRun = line.dryRun;
  options.set.cancel = &StopRequested();
  options.check = line.check;
  options.summary = line.summary || line.verbose;
  options.quiet = line.quiet;
  options.json = line.json;
  if (line.verb == Verb::kBatch) return RunBatch(line.list, line.jobs, options);
  return RunRename(RenameTask{0, line.paths[0], line.paths[1], line.paths[2]}, options);
}

}  // namespace

int main(int argc, char** argv) {
  InitConsole();
  InstallInterruptHandlers();
  int status;
  try {
    status = Run(argc, argv);
  } catch (const std::exception& e) {  // out of memory, most likely; nothing was half-written
    ErrLine(std::string("stopped: ") + e.what());
    return 1;
  }
  // A report nobody got (a closed pipe, a full disk) is a failure, whatever the verb.
  if (OutFailed()) {
    ErrLine("the standard output could not be written (a closed pipe or a full disk)");
    if (status == 0) status = 1;
  }
  return status;
}
