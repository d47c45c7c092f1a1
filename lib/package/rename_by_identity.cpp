// The rename by identity as the exports do it: both identities read, the plan made, and a
// refusal reported with its reason, or the plan handed to the writer as an output plan.
#include <stdint.h>

#include <string>
#include <vector>

#include "base/report.h"
#include "base/utf.h"
#include "package/header.h"
#include "package/identity.h"
#include "package/identity_rename.h"
#include "package/rename_parts.h"

namespace vantrel {

namespace {

void ReportIdentityProblem(IdentityProblem problem, const PackageIdentity& id, const char* path,
                           const Sink& sink) {
  switch (problem) {
    case IdentityProblem::kNone: break;
    case IdentityProblem::kNoOwnPath: Report(sink, LineKind::kNoOwnPath, path); break;
    case IdentityProblem::kSeveralOwnPaths: Report(sink, LineKind::kSeveralOwnPaths, path); break;
    case IdentityProblem::kNoObjectName:
      Report(sink, LineKind::kNoObjectName, path, Utf8FromUtf16(id.path).c_str());
      break;
    case IdentityProblem::kNumberedName:
      Report(sink, LineKind::kNumberedName, path, Utf8FromUtf16(id.objectName).c_str());
      break;
    case IdentityProblem::kOwnNameImported:
      Report(sink, LineKind::kOwnNameImported, path, Utf8FromUtf16(id.problemName).c_str());
      break;
  }
}

}  // namespace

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
  const IdentityPlan plan = PlanIdentityRename(second.data, second.size, header2, id2, id1);
  switch (plan.refusal) {
    case RenameRefusal::kNone: break;
    case RenameRefusal::kFirstIdentity:
      ReportIdentityProblem(plan.problem, id1, file1Path, sink);
      return false;
    case RenameRefusal::kSecondIdentity:
      ReportIdentityProblem(plan.problem, id2, file2Path, sink);
      return false;
    case RenameRefusal::kNameTaken:
      Report(sink, LineKind::kNameTaken, file2Path, Utf8FromUtf16(plan.name).c_str());
      return false;
    case RenameRefusal::kRefersToFirst:
      Report(sink, LineKind::kRefersToFirst, file2Path, Utf8FromUtf16(id1.path).c_str());
      return false;
    case RenameRefusal::kOffset:
    case RenameRefusal::kTooLarge: Report(sink, LineKind::kBadLayout, file2Path); return false;
  }
  for (const OffsetMove& m : plan.moves) {
    const OffsetField& field = header2.offsets[m.field];
    output->words.push_back(
        WordChange{field.at, field.width, false, static_cast<uint64_t>(m.value)});
  }
  output->replacements = plan.replacements;
  *changes = plan.changes;
  return true;
}

}  // namespace vantrel
