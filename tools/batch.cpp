/*
 * Runs the renames of a list file through the library's batch and reports each one as it ends.
 * RunBatch copies the lines that could be read and passes Finished as the callback with a Reporter
 * as its context. Finished prints and counts, and RunBatch makes the summary and exit code from
 * those counts. The two share the stop flag: the library gets it as the cancel flag, and Finished
 * raises it when output fails.
 */
#include "batch.h"

#include <thread>
#include <vector>

#include "batch_list.h"
#include "console.h"
#include "interrupt.h"
#include "sets/batch.h"
#include "sets/set_status.h"

namespace vantrel_cli {

namespace {

// The pointers borrow locals of RunBatch, and the counts have no lock, so calls to Finished must
// not overlap.
struct Reporter {
  const std::vector<vantrel::BatchLine>* lines;
  const RenameOptions* options;
  bool progress;
  size_t done = 0, failed = 0;
  size_t stopped = 0;  // lines that a stop kept from replacing anything
  int firstStopped = 0;
};

// index is the place in lines, while line.number is the one shown to the user.
void Finished(void* context, size_t index, const vantrel::SetRenameResult& result) {
  Reporter& r = *static_cast<Reporter*>(context);
  const vantrel::BatchLine& line = (*r.lines)[index];
  // After a stop every line not yet replaced says so: one line at the end says it for all of
  // them (JSON keeps one object per line).
  if (result.status == vantrel::SetStatus::kCancelled && !r.options->json) {
    if (r.stopped++ == 0) r.firstStopped = line.number;
    return;
  }
  const RenameTask task{line.number, line.identity, line.content, line.output};
  const RenameReport report = ReportRename(task, result, *r.options);
  if (r.progress) Progress("");
  // A report that cannot be written stops the batch: no new line starts.
  if (!Out(report.out)) StopRequested() = true;
  Err(report.err);
  ++(report.ok ? r.done : r.failed);
  if (r.progress) {
    Progress("[" + std::to_string(index + 1) + "/" + std::to_string(r.lines->size()) + "]");
  }
}

}  // namespace

int RunBatch(const std::string& list, unsigned jobs, const RenameOptions& given) {
  BatchList read;
  std::string error;
  // 2 means the list itself could not be read; 1 means it was read but something in it went wrong.
  if (!ReadBatchListFile(list, &read, &error)) {
    ErrLine(error);
    return 2;
  }
  std::vector<std::string> skipped;
  for (const BatchListError& e : read.errors) {
    skipped.push_back(e.text);
    ErrLine(e.text + "; skipped");
  }
  std::vector<vantrel::BatchLine> lines;
  for (const BatchLine& line : read.lines) {
    // The number goes along, so skipped lines don't shift the numbers in messages.
    lines.push_back(vantrel::BatchLine{line.number, line.identity, line.content, line.output});
  }

  RenameOptions options = given;
  options.set.cancel = &StopRequested();
  // hardware_concurrency may return 0 when the count is unknown; one job then runs.
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  Reporter reporter{&lines, &options, ErrIsTerminal() && !options.json};
  vantrel::RunBatch(lines, jobs, options.set, vantrel::BatchSink{Finished, &reporter});
  if (reporter.progress) Progress("");
  if (reporter.stopped > 0) {
    ErrLine("stopped: " + std::to_string(reporter.stopped) +
            (reporter.stopped == 1 ? " line" : " lines") + " from line " +
            std::to_string(reporter.firstStopped) +
            " on not renamed; their outputs are as they were");
  }

  if (!options.json) {
    std::string summary = std::to_string(reporter.done) +
                          (options.set.dryRun ? " planned" : " written") + ", " +
                          std::to_string(reporter.failed) + " failed";
    if (reporter.stopped > 0) summary += ", " + std::to_string(reporter.stopped) + " stopped";
    if (!skipped.empty()) {
      summary += ", " + std::to_string(skipped.size()) + " line" +
                 (skipped.size() == 1 ? "" : "s") + " skipped";
    }
    if (!options.quiet) Out(summary + "\n");
  }
  // Asked after the summary is written, so a failure to print that also gives 1. --quiet hides the
  // summary but doesn't change the code.
  return reporter.failed == 0 && reporter.stopped == 0 && skipped.empty() && !OutFailed() ? 0 : 1;
}

}  // namespace vantrel_cli
