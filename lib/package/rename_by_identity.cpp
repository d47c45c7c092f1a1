// The rename by identity as the exports do it: both identities read, the plan made, and a
// refusal reported with its reason, or the plan's output handed on.
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "base/report.h"
#include "package/header.h"
#include "package/identity.h"
#include "package/identity_rename.h"
#include "package/refusal.h"
#include "package/rename_parts.h"

namespace vantrel {

bool PlanByIdentity(const Package& first, const Package& second, const PackageHeader& header2,
                    const char* file1Path, const char* file2Path, const Sink& sink,
                    OutputPlan* output, std::vector<NameChange>* changes) {
  PackageHeader header1;
  if (!ReadPackageHeader(first.data, first.size, &header1)) {
    // The first package gives nothing but its identity, and that is read from its header.
    Report(sink, LineKind::kBadLayout, file1Path);
    return false;
  }
  const PackageIdentity id1 = ReadIdentity(first.data, header1, first.baseName);
  const PackageIdentity id2 = ReadIdentity(second.data, header2, second.baseName);
  IdentityPlan plan = PlanIdentityRename(second.data, second.size, header2, id2, id1);
  Refusal refusal;
  if (DescribeRefusal(plan, id1, id2, &refusal)) {
    Report(sink, RefusalLine(refusal.kind), refusal.aboutFirst ? file1Path : file2Path,
           refusal.name.empty() ? nullptr : refusal.name.c_str());
    return false;
  }
  *output = std::move(plan.output);
  *changes = std::move(plan.changes);
  return true;
}

}  // namespace vantrel
