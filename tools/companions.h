// The companion files of a cooked package (UE 4.16 and later): .uexp with the export data,
// and the optional .ubulk and .uptnl with bulk data, beside the .uasset under its base name.
// A renamed package needs the companions of the package whose content it carries.
#ifndef VANTREL_TOOLS_COMPANIONS_H
#define VANTREL_TOOLS_COMPANIONS_H

#include <stdint.h>

#include <string>
#include <vector>

namespace vantrel_cli {

struct Companion {
  std::string extension;  // ".uexp", ".ubulk" or ".uptnl"
  std::string path;
  uint64_t size;
};

// The companions beside the package at path that are regular files; what else stands at a
// companion's name goes to *problems (when given) as "X.uexp is not a regular file (...)".
std::vector<Companion> FindCompanions(const std::string& package,
                                      std::vector<std::string>* problems = nullptr);

}  // namespace vantrel_cli

#endif
