// The plan of check --as for people (PlanText) and for programs (PlanJson).
#include "base/text.h"
#include "json.h"
#include "plan_report.h"

namespace vantrel_cli {

namespace {

using vantrel::Quoted;

std::string Place(const PlanChange& change) {
  return change.entry < 0 ? "summary PackageName" : "name entry " + std::to_string(change.entry);
}

}  // namespace

std::string PlanText(const PlanReport& plan) {
  std::string text =
      "Plan: " + plan.second + " under the identity of " + plan.first + " (nothing is written)\n";
  if (!plan.refusalKind.empty()) {
    if (plan.refusalKind == "unreadable" || plan.refusalKind == "secondHeader") {
      return text + "  plan:       none: " + plan.refusal + "\n";
    }
    return text + "  plan:       refused: " + plan.refusal + "\n";
  }
  for (size_t i = 0; i < plan.changes.size(); ++i) {
    const PlanChange& change = plan.changes[i];
    text += (i == 0 ? "  changes:    " : "              ") + Place(change) + ": " +
            Quoted(change.before) + " -> " + Quoted(change.after) + "\n";
  }
  if (plan.changes.empty()) text += "  changes:    none: it has that identity already\n";
  for (size_t i = 0; i < plan.leftovers.size(); ++i) {
    text += (i == 0 ? "  leftovers:  " : "              ") + Quoted(plan.leftovers[i]) + "\n";
  }
  if (plan.leftovers.empty()) text += "  leftovers:  none\n";
  text += "  size:       " + std::to_string(plan.size) + " -> " + std::to_string(plan.outputSize) +
          " bytes\n";
  if (!plan.searchStops.empty()) {
    text +=
        "  note:       the library's rename stops before this plan: its search does not find "
        "the file name twice in " +
        plan.searchStops + "\n";
  }
  return text + "  plan:       can be written\n";
}

std::string PlanJson(const PlanReport& plan) {
  JsonObject object;
  object.Text("first", plan.first).Text("second", plan.second);
  if (plan.refusalKind.empty()) {
    object.Raw("refusal", "null");
  } else {
    JsonObject refusal;
    refusal.Text("kind", plan.refusalKind)
        .Text("package", plan.refusalPackage)
        .Text("what", plan.refusal);
    if (!plan.refusalName.empty()) refusal.Text("name", plan.refusalName);
    object.Raw("refusal", refusal.Close());
  }
  std::string changes = "[";
  for (const PlanChange& change : plan.changes) {
    if (changes.size() > 1) changes += ",";
    changes += JsonObject()
                   .Number("entry", change.entry)
                   .Text("before", change.before)
                   .Text("after", change.after)
                   .Close();
  }
  object.Raw("changes", changes + "]");
  std::string leftovers = "[";
  for (const std::string& text : plan.leftovers) {
    leftovers += (leftovers.size() > 1 ? "," : "") + JsonString(text);
  }
  object.Raw("leftovers", leftovers + "]");
  object.Number("size", static_cast<int64_t>(plan.size));
  object.Raw("outputSize", plan.refusalKind.empty() ? std::to_string(plan.outputSize) : "null");
  object.Raw("searchStops", plan.searchStops.empty() ? "null" : JsonString(plan.searchStops));
  return object.Close();
}

}  // namespace vantrel_cli
