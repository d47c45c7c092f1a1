/*
 * Asks the library for the files standing at a package's companion names and sorts them: regular
 * files become the result, others a line in problems.
 */
#include "companions.h"

#include "io/native_path.h"
#include "sets/package_set.h"

namespace vantrel_cli {

std::vector<Companion> FindCompanions(const std::string& package,
                                      std::vector<std::string>* problems) {
  std::vector<Companion> found;
  vantrel::NativePath path;
  // A path that cannot be converted gives an empty list and no problem line, just like a package
  // without companions.
  if (!vantrel::NativeFromUtf8(package, &path)) return found;
  for (const vantrel::CompanionFile& file : vantrel::FindCompanions(path, package)) {
    if (file.kind == vantrel::FileKind::kRegular) {
      found.push_back({file.extension, file.shown, file.size});
    } else if (problems != nullptr) {
      problems->push_back(file.shown + " is not a regular file (" + file.reason + ")");
    }
  }
  return found;
}

}  // namespace vantrel_cli
