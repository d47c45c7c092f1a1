#include "check_command.h"

#include "check_report.h"
#include "console.h"
#include "json.h"
#include "name_strings.h"
#include "plan_report.h"
#include "wildcards.h"

#if defined(_WIN32)
#include "unicode.h"
#endif

namespace vantrel_cli {

namespace {

// The exit status so far, with this package's verdict.
int WithVerdict(int status, const CheckReport& report) {
  // Unreadable outranks inconsistent, and a status never drops: inconsistent, unreadable,
  // inconsistent gives 1, 2, 2.
  if (report.verdict == Verdict::kUnreadable) return 2;
  if (report.verdict == Verdict::kInconsistent && status == 0) return 1;
  return status;
}

}  // namespace

std::string LibrarySearchName(const std::string& path) {
  const std::string name = SearchedName(path);
#if defined(_WIN32)
  std::string ansi;
  // The name is compared with raw package bytes, so its encoding matters. If the conversion fails,
  // the UTF-8 name is used instead.
  return WideToAnsi(Utf8ToWide(name), &ansi) ? ansi : name;
#else
  return name;
#endif
}

int RunCheck(const std::vector<std::string>& arguments, bool json, bool verbose) {
  const std::vector<std::string> packages = ExpandWildcards(arguments);
  int status = 0;
  for (size_t i = 0; i < packages.size(); ++i) {
    const CheckReport report = CheckPackage(packages[i], LibrarySearchName(packages[i]));
    if (json) {
      Out(ReportJson(report));
    } else {
      Out((i == 0 ? "" : "\n") + ReportText(report, verbose));
      if (report.verdict == Verdict::kUnreadable) ErrLine(report.problem);
    }
    status = WithVerdict(status, report);
  }
  return status;
}

int RunCheckAs(const std::string& identity, const std::string& content, bool json, bool verbose) {
  const CheckReport identityReport = CheckPackage(identity, LibrarySearchName(identity));
  const CheckReport contentReport = CheckPackage(content, LibrarySearchName(content));
  const PlanReport plan = PlanRename(identityReport, contentReport);
  if (json) {
    Out(JsonObject()
            .Raw("first", ReportJsonObject(identityReport))
            .Raw("second", ReportJsonObject(contentReport))
            .Raw("plan", PlanJson(plan))
            .Close() +
        "\n");
  } else {
    Out(ReportText(identityReport, verbose) + "\n" + ReportText(contentReport, verbose) + "\n" +
        PlanText(plan));
    for (const CheckReport* report : {&identityReport, &contentReport}) {
      if (report->verdict == Verdict::kUnreadable) ErrLine(report->problem);
    }
  }
  return WithVerdict(WithVerdict(0, identityReport), contentReport);
}

}  // namespace vantrel_cli
