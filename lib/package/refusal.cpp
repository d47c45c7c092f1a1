#include "package/refusal.h"

#include "base/utf.h"
#include "package/identity_facts.h"

namespace vantrel {

namespace {

// The line for an identity that cannot be read, and its name argument.
LineKind ProblemKind(const PackageIdentity& id, std::string* name) {
  switch (id.problem) {
    case IdentityProblem::kNone:
    case IdentityProblem::kNoOwnPath: return LineKind::kNoOwnPath;
    case IdentityProblem::kSeveralOwnPaths: return LineKind::kSeveralOwnPaths;
    case IdentityProblem::kNoObjectName:
      *name = Utf8FromUtf16(id.path);
      return LineKind::kNoObjectName;
    case IdentityProblem::kNumberedName:
      *name = Utf8FromUtf16(id.objectName);
      return LineKind::kNumberedName;
    case IdentityProblem::kOwnNameImported:
      *name = Utf8FromUtf16(id.problemName);
      return LineKind::kOwnNameImported;
    case IdentityProblem::kDamagedSummaryPath:
      // The exports keep their documented line for it (docs/ABI.md: no export's object name
      // holds the last part of the summary's path); Refusal::damage says it is damage.
      *name = Utf8FromUtf16(id.problemName);
      return LineKind::kNoObjectName;
  }
  return LineKind::kNoOwnPath;
}

}  // namespace

bool DescribeRefusal(const IdentityPlan& plan, const PackageIdentity& first,
                     const PackageIdentity& second, Refusal* refusal) {
  refusal->name.clear();
  refusal->damage.clear();
  refusal->aboutFirst = false;
  switch (plan.refusal) {
    case RenameRefusal::kNone: return false;
    case RenameRefusal::kFirstIdentity:
      refusal->aboutFirst = true;
      refusal->kind = ProblemKind(first, &refusal->name);
      refusal->damage = IdentityDamageWords(first);
      return true;
    case RenameRefusal::kSecondIdentity:
      refusal->kind = ProblemKind(second, &refusal->name);
      refusal->damage = IdentityDamageWords(second);
      return true;
    case RenameRefusal::kNameTaken:
      refusal->kind = LineKind::kNameTaken;
      refusal->name = Utf8FromUtf16(plan.name);
      return true;
    case RenameRefusal::kRefersToFirst:
      refusal->kind = LineKind::kRefersToFirst;
      refusal->name = Utf8FromUtf16(first.path);
      return true;
    case RenameRefusal::kOffset:
    case RenameRefusal::kTooLarge: refusal->kind = LineKind::kBadLayout; return true;
  }
  return false;
}

}  // namespace vantrel
