#include "plan_report.h"

namespace vantrel_cli {

PlanReport PlanRename(const CheckReport& identityReport, const CheckReport& contentReport) {
  PlanReport plan;
  plan.identity = identityReport.path;
  plan.content = contentReport.path;
  plan.size = contentReport.size;
  if (identityReport.searchHits < 2) {
    plan.searchStops = plan.identity;
  } else if (contentReport.searchHits < 2) {
    plan.searchStops = plan.content;
  }
  vantrel::SetRenameOptions options;
  options.dryRun = true;
  plan.result = vantrel::RenameSetAt(plan.identity, plan.content, plan.content, options);
  return plan;
}

}  // namespace vantrel_cli
