#include "plan_report.h"

namespace vantrel_cli {

PlanReport PlanRename(const CheckReport& firstReport, const CheckReport& secondReport) {
  PlanReport plan;
  plan.first = firstReport.path;
  plan.second = secondReport.path;
  plan.size = secondReport.size;
  if (firstReport.searchHits < 2) {
    plan.searchStops = plan.first;
  } else if (secondReport.searchHits < 2) {
    plan.searchStops = plan.second;
  }
  vantrel::SetRenameOptions options;
  options.dryRun = true;
  plan.result = vantrel::RenameSetAt(plan.first, plan.second, plan.second, options);
  return plan;
}

}  // namespace vantrel_cli
