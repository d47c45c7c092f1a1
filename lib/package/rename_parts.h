// What the two ways of renaming share: the packages' bytes with the two strings found in each,
// and the plan of an output that package/output_plan.h applies.
#ifndef VANTREL_PACKAGE_RENAME_PARTS_H
#define VANTREL_PACKAGE_RENAME_PARTS_H

#include <stdint.h>

#include <vector>

#include "base/report.h"
#include "package/header.h"
#include "package/identity_rename.h"
#include "package/output_plan.h"
#include "package/rename.h"

namespace vantrel {

uint32_t ReadWord(const char* p);

// The rename of a second package that is not a package of a known layout (or an ambiguous one
// whose strings keep their lengths, package/damage.h): the first package's two
// entries in place of the second's, and the fixed header positions of the cooked 4.14 layout
// and the word that the one at 61 points at shifted by the change in size. False, with the
// reason reported, when the second package's layout does not allow it.
bool PlanFixedPositions(const Package& first, const Package& second, const char* file2Path,
                        const Sink& sink, OutputPlan* plan);

// The rename by identity of a second package whose header (header2) is recognised: its own
// path and names become the first package's (identity_rename.h); *changes gets what changes.
// False, with the reason reported, when it cannot be done soundly.
bool PlanByIdentity(const Package& first, const Package& second, const PackageHeader& header2,
                    const char* file1Path, const char* file2Path, const Sink& sink,
                    OutputPlan* plan, std::vector<NameChange>* changes);

}  // namespace vantrel

#endif
