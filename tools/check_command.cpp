#include "check_command.h"

#include "check_report.h"
#include "console.h"
#include "library_path.h"

#if defined(_WIN32)
#include "unicode.h"
#endif

namespace vantrel_cli {

namespace {

// The name the library would search, in its code page.
std::string LibraryName(const std::string& path) {
  const std::string name = SearchedName(path);
#if defined(_WIN32)
  std::string ansi;
  return WideToAnsi(Utf8ToWide(name), &ansi) ? ansi : name;
#else
  return name;
#endif
}

}  // namespace

int RunCheck(const std::vector<std::string>& packages, bool json) {
  int status = 0;
  for (size_t i = 0; i < packages.size(); ++i) {
    const CheckReport report = CheckPackage(packages[i], LibraryName(packages[i]));
    if (json) {
      Out(ReportJson(report));
    } else {
      Out((i == 0 ? "" : "\n") + ReportText(report));
    }
    if (report.verdict == Verdict::kUnreadable) {
      if (!json) ErrLine(report.problem);
      status = 2;
    } else if (report.verdict == Verdict::kInconsistent && status == 0) {
      status = 1;
    }
  }
  return status;
}

}  // namespace vantrel_cli
