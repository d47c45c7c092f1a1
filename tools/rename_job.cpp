#include "rename_job.h"

#include <vector>

#include "check_command.h"
#include "check_report.h"
#include "console.h"
#include "json.h"
#include "sets/package_set.h"
#include "sets/set_status.h"

namespace vantrel_cli {

namespace {

using vantrel::Quoted;
using vantrel::SetRenameResult;
using vantrel::SetStatus;

// Returns finished JSON for JsonObject's Raw. The comma depends on whether the list has text yet,
// and no texts at all give "[]".
std::string JsonList(const std::vector<std::string>& texts) {
  std::string list;
  for (const std::string& text : texts) list += (list.empty() ? "" : ",") + JsonString(text);
  return "[" + list + "]";
}

std::string JsonChanges(const SetRenameResult& result) {
  std::string list;
  for (const vantrel::ChangedName& change : result.changes) {
    list += (list.empty() ? "" : ",") + JsonObject()
                                            .Number("entry", change.entry)
                                            .Text("before", change.before)
                                            .Text("after", change.after)
                                            .Close();
  }
  return "[" + list + "]";
}

// The texts shown of the leftovers in the rename's line; -v lists them all.
const size_t kLeftoversShown = 3;

// "4 names changed, "Hero.uexp" copied, "Hero.ubulk" removed, old files kept as
// "Hero.uasset.bak", "Hero.ubulk.bak", 2 strings still name Villain: "A", "B"; see -v". The
// count is of every change -v lists, the summary's PackageName among them.
std::string WhatChanged(const SetRenameResult& result, bool summary) {
  const size_t names = result.changes.size();
  std::string text = std::to_string(names) + (names == 1 ? " name" : " names") + " changed";
  for (const std::string& copied : result.copied) text += ", " + Quoted(copied) + " copied";
  for (const std::string& removed : result.removed) text += ", " + Quoted(removed) + " removed";
  for (size_t i = 0; i < result.backups.size(); ++i) {
    text += i > 0                        ? ", "
            : result.backups.size() == 1 ? ", old file kept as "
                                         : ", old files kept as ";
    text += Quoted(result.backups[i]);
  }
  const size_t left = result.leftovers.size();
  if (left > 0) {
    text += ", " + std::to_string(left) +
            (left == 1 ? " string still names " : " strings still name ") + result.contentName +
            ": ";
    for (size_t i = 0; i < left && i < kLeftoversShown; ++i) {
      text += (i == 0 ? "" : ", ") + Quoted(result.leftovers[i]);
    }
    if (left > kLeftoversShown) text += ", ...";
    if (!summary) text += "; see -v";
  }
  return text;
}

// Lists the summary's PackageName as well, so it can show one line more than the count in
// WhatChanged.
std::string SummaryLines(const SetRenameResult& result) {
  std::string text;
  for (const vantrel::ChangedName& change : result.changes) {
    text += "  " +
            (change.entry >= 0 ? "name " + std::to_string(change.entry)
                               : std::string("summary PackageName")) +
            ": " + change.before + " \u2192 " + change.after + "\n";
  }
  for (const std::string& leftover : result.leftovers) {
    text += "  kept: " + leftover + " (still names the second package)\n";
  }
  return text;
}

std::string Prefix(const RenameTask& task) {
  return task.line > 0 ? "line " + std::to_string(task.line) + ": " : std::string();
}

}  // namespace

RenameReport ReportRename(const RenameTask& task, const SetRenameResult& result,
                          const RenameOptions& options) {
  RenameReport report;
  std::string checkProblem;
  bool checked = false;
  if (result.status == SetStatus::kOk && options.check && !options.set.dryRun &&
      !result.written.empty()) {
    const CheckReport check = CheckPackage(result.output, LibrarySearchName(result.output));
    checked = true;
    if (check.verdict != Verdict::kConsistent) checkProblem = VerdictLine(check);
  }
  report.ok = result.status == SetStatus::kOk && checkProblem.empty();
  const std::string prefix = Prefix(task);
  for (const std::string& warning : result.warnings) {
    report.err += "vantrel-rename: " + prefix + "warning: " + warning + "\n";
  }
  if (result.status != SetStatus::kOk) {
    report.err += "vantrel-rename: " + prefix + result.message + "\n";
  } else if (!checkProblem.empty()) {
    report.err += "vantrel-rename: " + prefix + Quoted(result.output) +
                  " was written but does not check as sound: " + checkProblem + "\n";
  }
  if (options.json) {
    JsonObject object;
    if (task.line > 0) object.Number("line", task.line);
    object.Text("first", task.identity)
        .Text("second", task.content)
        .Text("output", result.output.empty() ? task.output : result.output)
        .Text("status", vantrel::SetStatusName(result.status));
    if (result.status != SetStatus::kOk) {
      object.Text("reason", result.message).Text("path", result.path);
    } else {
      object.Bool("dryRun", options.set.dryRun)
          .Raw("written", JsonList(result.written))
          .Raw("copied", JsonList(result.copied))
          .Raw("removed", JsonList(result.removed))
          .Raw("backups", JsonList(result.backups))
          .Raw("changes", JsonChanges(result))
          .Raw("leftovers", JsonList(result.leftovers));
      if (checked) object.Text("check", checkProblem.empty() ? "consistent" : checkProblem);
    }
    object.Raw("warnings", JsonList(result.warnings));
    report.out = object.Close() + "\n";
    return report;
  }
  if (result.status != SetStatus::kOk || options.quiet) return report;
  // A dry run does not plan a line that reads what an earlier line would write (its warning
  // says which): nothing is known of what it would change.
  const std::string what = options.set.dryRun && result.written.empty()
                               ? "not planned, it reads what an earlier line would write"
                               : WhatChanged(result, options.summary);
  report.out = prefix + (options.set.dryRun ? "would write " : "") + Quoted(result.output) +
               " \u2190 " + Quoted(task.content) + ": " + what + "\n";
  if (options.summary) report.out += SummaryLines(result);
  return report;
}

int RunRename(const RenameTask& task, const RenameOptions& options) {
  const SetRenameResult result =
      vantrel::RenameSetAt(task.identity, task.content, task.output, options.set);
  const RenameReport report = ReportRename(task, result, options);
  Out(report.out);
  Err(report.err);
  return report.ok && !OutFailed() ? 0 : 1;
}

}  // namespace vantrel_cli
