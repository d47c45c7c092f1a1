// The layouts a header is tried under: for an unversioned file every object version its
// LegacyFileVersion allows (-6: UE4 482-507; -7: UE4 504-522; -8 and -9: UE4 522 with UE5
// 1000-1018), for a versioned file the stored one; from UE5 1010 on each with and without the
// script serialisation offsets in the export records.
#ifndef VANTREL_PACKAGE_HEADER_LAYOUTS_H
#define VANTREL_PACKAGE_HEADER_LAYOUTS_H

#include <stddef.h>

#include <vector>

#include "package/header.h"
#include "package/object_versions.h"
#include "package/summary.h"

namespace vantrel {

// Empty when the LegacyFileVersion is not one of -6 to -9, or a stored version lies outside
// what it allows.
std::vector<FieldLayout> CandidateLayouts(const SummaryStart& start);

// The runs of consecutive fitting candidates (candidates[i] fits when fits[i]).
std::vector<LayoutRange> FittingRanges(const std::vector<FieldLayout>& candidates,
                                       const std::vector<bool>& fits);

}  // namespace vantrel

#endif
