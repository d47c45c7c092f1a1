// One rename as the program does it: the library's rename of the .uasset, the companions of
// the package whose content is kept copied beside the output, and the output checked. Every
// output file is written as a temporary beside its target first (the library does so for the
// .uasset); the companions replace theirs only once the .uasset is written, so a failure leaves
// every earlier output file as it was and no temporary behind.
#ifndef VANTREL_TOOLS_RENAME_JOB_H
#define VANTREL_TOOLS_RENAME_JOB_H

#include <string>

namespace vantrel_cli {

struct RenameOptions {
  bool companions = true;
  bool check = true;
  bool summary = false;
  bool oneLineCheck = false;  // the check as one verdict line (batches)
};

struct RenameOutcome {
  bool written = false;    // the .uasset and its companions are in place
  bool consistent = true;  // the check found no problem (or did not run)
  std::string out;         // for stdout: the library's lines, then the program's report
  std::string err;         // for stderr: the program's own failure and warning lines
};

// Renames first (whose names are taken over) + second (whose content is kept) to output;
// paths in UTF-8. The library must be loaded.
RenameOutcome RunRename(const std::string& first, const std::string& second,
                        const std::string& output, const RenameOptions& options);

}  // namespace vantrel_cli

#endif
