// The plan of check --as for people (PlanText) and for programs (PlanJson), from the library's
// result.
#include "base/text.h"
#include "json.h"
#include "plan_report.h"
#include "sets/set_status.h"

namespace vantrel_cli {

namespace {

using vantrel::ChangedName;
using vantrel::Quoted;
using vantrel::SetStatus;

std::string Place(const ChangedName& change) {
  return change.entry < 0 ? "summary PackageName" : "name entry " + std::to_string(change.entry);
}

bool Refused(const PlanReport& plan) { return plan.result.status != SetStatus::kOk; }

}  // namespace

std::string PlanText(const PlanReport& plan) {
  const vantrel::SetRenameResult& result = plan.result;
  std::string text = "Plan: " + plan.content + " under the identity of " + plan.identity +
                     " (nothing is written)\n";
  if (Refused(plan)) return text + "  plan:       refused: " + result.message + "\n";
  for (size_t i = 0; i < result.changes.size(); ++i) {
    const ChangedName& change = result.changes[i];
    text += (i == 0 ? "  changes:    " : "              ") + Place(change) + ": " +
            Quoted(change.before) + " -> " + Quoted(change.after) + "\n";
  }
  if (result.changes.empty()) text += "  changes:    none: it has that identity already\n";
  for (size_t i = 0; i < result.leftovers.size(); ++i) {
    text += (i == 0 ? "  leftovers:  " : "              ") + Quoted(result.leftovers[i]) + "\n";
  }
  if (result.leftovers.empty()) text += "  leftovers:  none\n";
  text += "  size:       " + std::to_string(plan.size) + " -> " +
          std::to_string(result.outputSize) + " bytes\n";
  for (const std::string& warning : result.warnings) {
    text += "  warning:    " + warning + "\n";
  }
  if (!plan.searchStops.empty()) {
    text +=
        "  note:       the library's rename stops before this plan: its search does not find "
        "the file name twice in " +
        plan.searchStops + "\n";
  }
  return text + "  plan:       can be written\n";
}

std::string PlanJson(const PlanReport& plan) {
  const vantrel::SetRenameResult& result = plan.result;
  JsonObject object;
  object.Text("first", plan.identity).Text("second", plan.content);
  object.Text("output", result.output.empty() ? plan.content : result.output);
  if (!Refused(plan)) {
    object.Raw("refusal", "null");
  } else {
    // The refusal's kind: a refusal by identity's own word, else the status's.
    const char* word = vantrel::RefusalWord(result.refusal);
    JsonObject refusal;
    refusal.Text("kind", *word != '\0' ? word : vantrel::SetStatusName(result.status))
        .Text("status", vantrel::SetStatusName(result.status))
        .Text("package",
              result.path == plan.identity && result.path != plan.content ? "first" : "second")
        .Text("path", result.path)
        .Text("what", result.message);
    if (!result.refusalName.empty()) refusal.Text("name", result.refusalName);
    object.Raw("refusal", refusal.Close());
  }
  std::string changes = "[";
  for (const ChangedName& change : result.changes) {
    if (changes.size() > 1) changes += ",";
    changes += JsonObject()
                   .Number("entry", change.entry)
                   .Text("before", change.before)
                   .Text("after", change.after)
                   .Close();
  }
  object.Raw("changes", changes + "]");
  std::string leftovers = "[";
  for (const std::string& text : result.leftovers) {
    leftovers += (leftovers.size() > 1 ? "," : "") + JsonString(text);
  }
  object.Raw("leftovers", leftovers + "]");
  object.Number("size", static_cast<int64_t>(plan.size));
  object.Raw("outputSize", Refused(plan) ? "null" : std::to_string(result.outputSize));
  object.Raw("searchStops", plan.searchStops.empty() ? "null" : JsonString(plan.searchStops));
  return object.Close();
}

}  // namespace vantrel_cli
