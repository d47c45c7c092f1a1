// The rename by identity as the exports do it: both identities read, the plan made, a refusal
// printed with its reason, or the output written straight from the second package's buffer
// with the plan's replacements between its slices.
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "package/header.h"
#include "package/identity.h"
#include "package/identity_rename.h"
#include "package/rename_parts.h"

namespace vantrel {

namespace {

void PrintIdentityProblem(IdentityProblem problem, const PackageIdentity& id, const char* path) {
  const std::string name = Utf8FromName(id.objectName);
  switch (problem) {
    case IdentityProblem::kNone:
      break;
    case IdentityProblem::kNoOwnPath:
      printf(VANTREL_MSG_NO_OWN_PATH, path);
      break;
    case IdentityProblem::kSeveralOwnPaths:
      printf(VANTREL_MSG_SEVERAL_OWN_PATHS, path);
      break;
    case IdentityProblem::kNoObjectName:
      printf(VANTREL_MSG_NO_OBJECT_NAME, path, Utf8FromName(id.path).c_str());
      break;
    case IdentityProblem::kNumberedName:
      printf(VANTREL_MSG_NUMBERED_NAME, path, name.c_str());
      break;
    case IdentityProblem::kOwnNameImported:
      printf(VANTREL_MSG_OWN_NAME_IMPORTED, path, Utf8FromName(id.problemName).c_str());
      break;
  }
}

// The second package's slices with the plan's replacements between them.
int WritePlan(const char* outputPath, const Package& second, const IdentityPlan& plan) {
  std::vector<Piece> pieces;
  uint32_t from = 0;
  for (const Replacement& r : plan.replacements) {
    pieces.push_back(Piece{second.data + from, r.start - from});
    pieces.push_back(Piece{r.bytes.data(), static_cast<uint32_t>(r.bytes.size())});
    from = r.end;
  }
  pieces.push_back(Piece{second.data + from, second.size - from});
  return WritePieces(outputPath, pieces.data(), pieces.size());
}

}  // namespace

int IdentityRename(Package* first, Package* second, const PackageHeader& header2,
                   const char* file1Path, const char* file2Path, const char* outputPath) {
  PackageHeader header1;
  if (!ReadPackageHeader(first->data, first->size, &header1)) {
    // The first package gives nothing but its identity, and that is read from its header.
    printf(VANTREL_MSG_BAD_LAYOUT, file1Path);
    return 0;
  }
  const PackageIdentity id1 = ReadIdentity(first->data, header1, first->baseName);
  const PackageIdentity id2 = ReadIdentity(second->data, header2, second->baseName);
  const IdentityPlan plan = PlanIdentityRename(second->data, second->size, header2, id2, id1);
  switch (plan.refusal) {
    case RenameRefusal::kNone:
      break;
    case RenameRefusal::kFirstIdentity:
      PrintIdentityProblem(plan.problem, id1, file1Path);
      return 0;
    case RenameRefusal::kSecondIdentity:
      PrintIdentityProblem(plan.problem, id2, file2Path);
      return 0;
    case RenameRefusal::kNameTaken:
      printf(VANTREL_MSG_NAME_TAKEN, file2Path, Utf8FromName(plan.name).c_str());
      return 0;
    case RenameRefusal::kRefersToFirst:
      printf(VANTREL_MSG_REFERS_TO_FIRST, file2Path, Utf8FromName(id1.path).c_str());
      return 0;
    case RenameRefusal::kOffset:
    case RenameRefusal::kTooLarge:
      printf(VANTREL_MSG_BAD_LAYOUT, file2Path);
      return 0;
  }
  ApplyOffsetMoves(second->data, header2, plan);
  return WritePlan(outputPath, *second, plan);
}

}  // namespace vantrel
