// check --as FIRST SECOND: the library's rename of SECOND under FIRST's identity, planned as
// `rename --dry-run FIRST SECOND SECOND` plans it (lib/sets/rename_set.h: every check before
// writing, the same decision and the same reasons); nothing is written. Beside it only what the
// program adds: whether the seven exports' search stops before such a rename.
#ifndef VANTREL_TOOLS_PLAN_REPORT_H
#define VANTREL_TOOLS_PLAN_REPORT_H

#include <stdint.h>

#include <string>

#include "check_report.h"
#include "sets/rename_set.h"

namespace vantrel_cli {

struct PlanReport {
  std::string identity, content;    // the paths as given
  vantrel::SetRenameResult result;  // the plan, or why the rename is refused
  uint64_t size = 0;                // SECOND's
  // The package whose file name the library's search does not find twice: its rename stops
  // there, before any plan. Empty when both are found.
  std::string searchStops;
};

// The plan of renaming SECOND (contentReport's package) under FIRST's identity, into SECOND's
// own path, with the program's rename options as given by default.
PlanReport PlanRename(const CheckReport& identityReport, const CheckReport& contentReport);

// The plan for people (lines ending in "\n") and as a JSON object (no line end).
std::string PlanText(const PlanReport& plan);
std::string PlanJson(const PlanReport& plan);

}  // namespace vantrel_cli

#endif
