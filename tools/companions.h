// The companion files of a cooked package (UE 4.16 and later): .uexp with the export data,
// and the optional .ubulk and .uptnl with bulk data, beside the .uasset under its base name.
// A renamed package needs the companions of the package whose content it carries.
#ifndef VANTREL_TOOLS_COMPANIONS_H
#define VANTREL_TOOLS_COMPANIONS_H

#include <stdint.h>

#include <string>
#include <vector>

namespace vantrel_cli {

extern const char* const kCompanionExtensions[3];

struct Companion {
  std::string extension;  // ".uexp", ".ubulk" or ".uptnl"
  std::string path;
  uint64_t size;
};

// The companions that exist beside the package at path.
std::vector<Companion> FindCompanions(const std::string& package);

// A file written as a temporary beside its target, not yet moved over it.
struct StagedFile {
  std::string temporary;
  std::string target;
};

// Copies each companion of `from` to a temporary beside the same companion of the package
// `to`. On failure *error names the file and the reason, and no temporary is left.
bool StageCompanions(const std::vector<Companion>& from, const std::string& to,
                     std::vector<StagedFile>* staged, std::string* error);

// Moves each temporary over its target. On failure *error says which; the temporaries not
// yet moved are removed.
bool CommitStaged(std::vector<StagedFile>* staged, std::string* error);

// Removes the temporaries; every target stays as it was.
void AbandonStaged(std::vector<StagedFile>* staged);

}  // namespace vantrel_cli

#endif
