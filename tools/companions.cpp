#include "companions.h"

#include "file_copy.h"
#include "files.h"

namespace vantrel_cli {

const char* const kCompanionExtensions[3] = {".uexp", ".ubulk", ".uptnl"};

std::vector<Companion> FindCompanions(const std::string& package) {
  std::vector<Companion> found;
  for (const char* extension : kCompanionExtensions) {
    const std::string path = WithExtension(package, extension);
    uint64_t size = 0;
    if (KindOf(path, &size) == Kind::kFile) found.push_back({extension, path, size});
  }
  return found;
}

bool StageCompanions(const std::vector<Companion>& from, const std::string& to,
                     std::vector<StagedFile>* staged, std::string* error) {
  for (const Companion& companion : from) {
    const std::string target = WithExtension(to, companion.extension);
    const std::string against = WhyNotWritable(target);
    std::string reason;
    const std::string temporary = TemporaryBeside(target);
    if (!against.empty()) {
      reason = against;
    } else if (!CopyToNew(companion.path, temporary, &reason)) {
      // reason set by the copy
    } else {
      staged->push_back({temporary, target});
      continue;
    }
    *error = "cannot copy " + companion.path + " to " + target + ": " + reason;
    AbandonStaged(staged);
    return false;
  }
  return true;
}

bool CommitStaged(std::vector<StagedFile>* staged, std::string* error) {
  bool ok = true;
  for (const StagedFile& file : *staged) {
    std::string reason;
    if (ok && !MoveOver(file.temporary, file.target, &reason)) {
      *error = "cannot replace " + file.target + ": " + reason;
      ok = false;
    }
    if (!ok) RemoveFile(file.temporary);
  }
  staged->clear();
  return ok;
}

void AbandonStaged(std::vector<StagedFile>* staged) {
  for (const StagedFile& file : *staged) RemoveFile(file.temporary);
  staged->clear();
}

}  // namespace vantrel_cli
