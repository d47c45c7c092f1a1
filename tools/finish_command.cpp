#include "finish_command.h"

#include "console.h"
#include "io/stem_lock.h"
#include "json.h"
#include "sets/finish_set.h"
#include "sets/package_set.h"
#include "sets/set_status.h"

namespace vantrel_cli {

namespace {

std::string JsonTexts(const std::vector<std::string>& texts) {
  std::string list = "[";
  for (const std::string& text : texts) list += (list.size() > 1 ? "," : "") + JsonString(text);
  return list + "]";
}

}  // namespace

int RunFinish(const std::vector<std::string>& paths, bool dryRun, bool json) {
  int status = 0;
  for (const std::string& path : paths) {
    const vantrel::SetFinishResult done =
        vantrel::FinishSetsAt(path, dryRun, vantrel::kStemLockWaitMilliseconds);
    if (done.status != vantrel::SetStatus::kOk) status = 1;
    if (json) {
      JsonObject object;
      object.Text("path", path).Text("status", vantrel::SetStatusName(done.status));
      object.Raw("finished", JsonTexts(done.finished)).Raw("dropped", JsonTexts(done.dropped));
      if (done.status != vantrel::SetStatus::kOk) object.Text("message", done.message);
      Out(object.Close() + "\n");
      continue;
    }
    for (const std::string& set : done.finished) {
      Out(vantrel::Quoted(set) + (dryRun ? ": would be finished\n" : ": finished\n"));
    }
    for (const std::string& set : done.dropped) {
      Out(vantrel::Quoted(set) + ": its record is damaged, but no step of it was done: " +
          (dryRun ? "it would be removed" : "removed") + "; the set is the old one\n");
    }
    if (done.status != vantrel::SetStatus::kOk) {
      ErrLine(done.message);
    } else if (done.finished.empty() && done.dropped.empty()) {
      Out(vantrel::Quoted(path) + ": nothing to finish\n");
    }
  }
  return status;
}

}  // namespace vantrel_cli
