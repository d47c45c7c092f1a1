#include "rename_job.h"

#include <ctype.h>
#include <string.h>

#include <exception>
#include <vector>

#include "base/messages.h"
#include "check_report.h"
#include "companions.h"
#include "console.h"
#include "diff_summary.h"
#include "export_data.h"
#include "files.h"
#include "library.h"
#include "library_path.h"
#include "name_strings.h"

namespace vantrel_cli {

namespace {

// A library line up to its path, to find it among the lines printed.
std::string LineStart(const char* format) { return std::string(format, strcspn(format, "%")); }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

void Fail(RenameOutcome* outcome, const std::string& line) {
  outcome->err += "vantrel-rename: " + line + "\n";
}

// Why the library could not read an input, in the system's words; empty when it can be read.
std::string WhyUnreadable(const std::string& path) {
  std::string reason;
  const Kind kind = KindOf(path, nullptr, &reason);
  if (kind == Kind::kFolder) return "it is a folder";
  if (kind != Kind::kFile) return reason;
  std::vector<char> bytes;
  if (!ReadRange(path, 0, 1, &bytes, &reason)) return reason;
  return std::string();
}

// After a failed rename: the program's own line saying which file and why.
void Explain(const std::string& lines, const std::string& first, const std::string& second,
             const std::string& narrowFirst, const std::string& narrowSecond,
             const std::string& output, RenameOutcome* outcome) {
  for (const std::string* path : {&first, &second}) {
    const std::string why = WhyUnreadable(*path);
    if (!why.empty()) {
      Fail(outcome, "cannot read " + *path + ": " + why);
      return;
    }
  }
  if (lines.find(VANTREL_MSG_NOT_TWO) != std::string::npos) {
    // The library stops at the first package whose name it does not find twice.
    const std::string* paths[2] = {&first, &second};
    const std::string names[2] = {SearchedName(narrowFirst), SearchedName(narrowSecond)};
    for (int i = 0; i < 2; ++i) {
      std::vector<char> data;
      std::string reason;
      if (!ReadWhole(*paths[i], &data, &reason)) continue;
      const size_t found = StringsHolding(names[i], data).size();
      if (found < 2) {
        Fail(outcome, *paths[i] + ": " + (found == 0 ? "no string" : "only one string") +
                          " of the package holds \"" + FromLibraryText(names[i]) +
                          "\" (the name the library searched: the file name up to its first "
                          "'.'); no output written");
        return;
      }
    }
  }
  if (lines.find(LineStart(VANTREL_MSG_BAD_LAYOUT)) != std::string::npos) {
    Fail(outcome,
         "the library found no sound way to rename these packages (the package named "
         "in its line above); `vantrel-rename check " +
             second + "` says how it reads");
    return;
  }
  const std::string against = WhyNotWritable(output);
  if (!against.empty()) {
    Fail(outcome, "cannot write " + output + ": " + against);
    return;
  }
  Fail(outcome, "no output written (see the library's line above)");
}

RenameOutcome Rename(const std::string& first, const std::string& second, const std::string& output,
                     const RenameOptions& options, std::vector<StagedFile>& staged) {
  RenameOutcome outcome;
  std::string narrowFirst, narrowSecond, narrowOutput, reason;
  if (!InputPathForLibrary(first, &narrowFirst, &reason)) {
    Fail(&outcome, "cannot hand " + first + " to the library: " + reason);
    return outcome;
  }
  if (!InputPathForLibrary(second, &narrowSecond, &reason)) {
    Fail(&outcome, "cannot hand " + second + " to the library: " + reason);
    return outcome;
  }
  if (!OutputPathForLibrary(output, &narrowOutput, &reason)) {
    Fail(&outcome, "cannot hand " + output + " to the library: " + reason);
    return outcome;
  }

  // The second package is kept for the summary: the output may replace it.
  std::vector<char> before;
  if (options.summary) ReadWhole(second, &before, &reason);

  // The companions first, as temporaries; the library's own output is the last to be written.
  const std::vector<Companion> companions =
      options.companions ? FindCompanions(second) : std::vector<Companion>();
  if (WhyNotWritable(output).empty() && !StageCompanions(companions, output, &staged, &reason)) {
    Fail(&outcome, reason + "; no output written");
    return outcome;
  }

  std::string lines;
  const int result = CallRename(narrowFirst, narrowSecond, narrowOutput, &lines);
  outcome.out += FromLibraryText(lines);
  // Paths handed over in another form (relative, absolute, 8.3) appear so in the library's lines.
  const std::string* given[3] = {&first, &second, &output};
  const std::string* handed[3] = {&narrowFirst, &narrowSecond, &narrowOutput};
  for (int i = 0; i < 3; ++i) {
    const std::string shown = FromLibraryText(*handed[i]);
    if (shown != *given[i]) outcome.out += "(" + shown + " is " + *given[i] + ")\n";
  }
  if (result != 1) {
    AbandonStaged(&staged);
    Explain(lines, first, second, narrowFirst, narrowSecond, output, &outcome);
    return outcome;
  }
  if (!CommitStaged(&staged, &reason)) {
    Fail(&outcome, reason + "; " + output + " is written, but its companions are not all in place");
    return outcome;
  }
  outcome.written = true;
  for (const Companion& companion : companions) {
    outcome.out += "Copied " + companion.path + " to " +
                   WithExtension(output, companion.extension) + " (" +
                   std::to_string(companion.size) + " bytes)\n";
  }

  // Companions beside the output that the kept package does not have belong to the old one.
  for (const char* extension : kCompanionExtensions) {
    bool carried = false;
    for (const Companion& companion : companions)
      carried = carried || companion.extension == extension;
    const std::string beside = WithExtension(output, extension);
    if (!carried && KindOf(beside) == Kind::kFile) {
      outcome.err += "vantrel-rename: warning: " + beside + " was left as it was (" +
                     (options.companions ? NamePart(second) + " has no " + extension
                                         : std::string("--no-companions")) +
                     "); it does not belong to the new " + NamePart(output) + "\n";
    }
  }
  const std::string carried = SearchedName(narrowFirst), named = SearchedName(narrowOutput);
  if (!SameName(carried, named)) {
    outcome.err += "vantrel-rename: warning: " + output + " carries the names of " +
                   NamePart(first) + " (" + FromLibraryText(carried) +
                   ") under another file name; the engine finds a "
                   "package by its file name\n";
  }
  if (options.summary) {
    std::vector<char> after;
    ReadWhole(output, &after, &reason);
    outcome.out += SummaryText(second, before, output, after, 20);
    outcome.out += ExportDataText(second, before, after);
    for (const Companion& companion : companions) {
      std::vector<char> from, to;
      const std::string copy = WithExtension(output, companion.extension);
      const bool same =
          ReadWhole(companion.path, &from, &reason) && ReadWhole(copy, &to, &reason) && from == to;
      outcome.out += copy + ": " + std::to_string(to.size()) + " bytes, " +
                     (same ? "the same as " : "NOT the same as ") + companion.path + "\n";
    }
  }
  if (options.check) {
    const CheckReport report = CheckPackage(output, SearchedName(narrowOutput));
    outcome.consistent = report.verdict == Verdict::kConsistent;
    outcome.out += options.oneLineCheck ? "  check: " + VerdictLine(report) + "\n"
                                        : "Check of the output:\n" + ReportText(report);
  }
  return outcome;
}

}  // namespace

RenameOutcome RunRename(const std::string& first, const std::string& second,
                        const std::string& output, const RenameOptions& options) {
  std::vector<StagedFile> staged;
  try {
    return Rename(first, second, output, options, staged);
  } catch (const std::exception& e) {  // out of memory, most likely
    AbandonStaged(&staged);
    RenameOutcome outcome;
    Fail(&outcome, output + ": " + e.what() + "; no companion replaced");
    return outcome;
  }
}

}  // namespace vantrel_cli
