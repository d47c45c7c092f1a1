#include "package/refusal.h"

#include "base/text.h"
#include "base/utf.h"

namespace vantrel {

namespace {

struct Entry {
  RefusalKind kind;
  const char* word;
  LineKind line;
  bool damage;
  bool wantsNames;
};

// The table, in the enum's order. The exports keep their documented line for a damaged summary
// path (docs/ABI.md: no export's object name holds the last part of the summary's path).
const Entry kEntries[] = {
    {RefusalKind::kNone, "", LineKind::kBadLayout, false, false},
    {RefusalKind::kNoOwnPath, "noOwnPath", LineKind::kNoOwnPath, false, true},
    {RefusalKind::kSeveralOwnPaths, "severalOwnPaths", LineKind::kSeveralOwnPaths, false, false},
    {RefusalKind::kNoObjectName, "noObjectName", LineKind::kNoObjectName, false, true},
    {RefusalKind::kNumberedName, "numberedName", LineKind::kNumberedName, false, false},
    {RefusalKind::kOwnNameImported, "ownNameImported", LineKind::kOwnNameImported, false, false},
    {RefusalKind::kDamagedSummaryPath, "damagedSummaryPath", LineKind::kNoObjectName, true, false},
    {RefusalKind::kNameTaken, "nameTaken", LineKind::kNameTaken, false, false},
    {RefusalKind::kRefersToFirst, "refersToFirst", LineKind::kRefersToFirst, false, false},
    {RefusalKind::kOffset, "offset", LineKind::kBadLayout, false, false},
    {RefusalKind::kTooLarge, "tooLarge", LineKind::kBadLayout, false, false},
};

const Entry& EntryOf(RefusalKind kind) {
  const size_t i = static_cast<size_t>(kind);
  return i < sizeof kEntries / sizeof kEntries[0] ? kEntries[i] : kEntries[0];
}

// The refusal of an identity that cannot be read, and the name it concerns.
RefusalKind ProblemRefusal(const PackageIdentity& id, std::string* name) {
  switch (id.problem) {
    case IdentityProblem::kNone:
    case IdentityProblem::kNoOwnPath:
    case IdentityProblem::kSeveralOwnPaths: break;
    case IdentityProblem::kNoObjectName: *name = Utf8FromUtf16(id.path); break;
    case IdentityProblem::kNumberedName: *name = Utf8FromUtf16(id.objectName); break;
    case IdentityProblem::kOwnNameImported:
    case IdentityProblem::kDamagedSummaryPath: *name = Utf8FromUtf16(id.problemName); break;
  }
  const RefusalKind kind = RefusalOfProblem(id.problem);
  return kind == RefusalKind::kNone ? RefusalKind::kNoOwnPath : kind;
}

}  // namespace

const char* RefusalWord(RefusalKind kind) { return EntryOf(kind).word; }

LineKind RefusalLine(RefusalKind kind) { return EntryOf(kind).line; }

bool RefusalIsDamage(RefusalKind kind) { return EntryOf(kind).damage; }

bool RefusalWantsNames(RefusalKind kind) { return EntryOf(kind).wantsNames; }

RefusalKind RefusalOfProblem(IdentityProblem problem) {
  switch (problem) {
    case IdentityProblem::kNone: return RefusalKind::kNone;
    case IdentityProblem::kNoOwnPath: return RefusalKind::kNoOwnPath;
    case IdentityProblem::kSeveralOwnPaths: return RefusalKind::kSeveralOwnPaths;
    case IdentityProblem::kNoObjectName: return RefusalKind::kNoObjectName;
    case IdentityProblem::kNumberedName: return RefusalKind::kNumberedName;
    case IdentityProblem::kOwnNameImported: return RefusalKind::kOwnNameImported;
    case IdentityProblem::kDamagedSummaryPath: return RefusalKind::kDamagedSummaryPath;
  }
  return RefusalKind::kNone;
}

bool DescribeRefusal(const IdentityPlan& plan, const PackageIdentity& first,
                     const PackageIdentity& second, Refusal* refusal) {
  *refusal = Refusal();
  switch (plan.refusal) {
    case RenameRefusal::kNone: return false;
    case RenameRefusal::kFirstIdentity:
      refusal->aboutFirst = true;
      refusal->kind = ProblemRefusal(first, &refusal->name);
      return true;
    case RenameRefusal::kSecondIdentity:
      refusal->kind = ProblemRefusal(second, &refusal->name);
      return true;
    case RenameRefusal::kNameTaken:
      refusal->kind = RefusalKind::kNameTaken;
      refusal->name = Utf8FromUtf16(plan.name);
      return true;
    case RenameRefusal::kRefersToFirst:
      refusal->kind = RefusalKind::kRefersToFirst;
      refusal->name = Utf8FromUtf16(first.path);
      return true;
    case RenameRefusal::kOffset: refusal->kind = RefusalKind::kOffset; return true;
    case RenameRefusal::kTooLarge: refusal->kind = RefusalKind::kTooLarge; return true;
  }
  return false;
}

std::string DamagedSummaryPathWords(const std::string& summaryPath) {
  return "the summary's PackageName, " + Quoted(summaryPath) +
         ", is none of its names and names no export (none is named after " +
         Quoted(summaryPath.substr(summaryPath.rfind('/') + 1)) + ")";
}

std::string RefusalSentence(RefusalKind kind, const std::string& path, const std::string& name,
                            bool otherWayWorks) {
  const std::string p = Quoted(path);
  const std::string n = Quoted(name);
  switch (kind) {
    case RefusalKind::kNone: break;
    case RefusalKind::kNoOwnPath: return p + ": no name is its own package path";
    case RefusalKind::kSeveralOwnPaths:
      return p + ": several names could be its package path; name the file after its object";
    case RefusalKind::kNoObjectName: return p + ": no export is named after its package " + n;
    case RefusalKind::kNumberedName:
      return p + ": its object name " + n +
             " ends in _ and a number, which the engine keeps apart from the name; rename to "
             "and from names without such an end";
    case RefusalKind::kOwnNameImported:
      return p + " uses its own name " + n + " for an import too" +
             (otherWayWorks ? "; rename the other way" : "");
    case RefusalKind::kDamagedSummaryPath:
      return p + " is damaged: " + DamagedSummaryPathWords(name) + "; nothing written";
    case RefusalKind::kNameTaken:
      return p + ": the rename would give two of its names the text " + n +
             (otherWayWorks ? "; rename the other way" : "");
    case RefusalKind::kRefersToFirst:
      return p + " refers to " + n + ", the package it would become; " +
             (otherWayWorks ? "rename the other way, or rename the package it refers to as well"
                            : "rename the package it refers to as well");
    case RefusalKind::kOffset:
    case RefusalKind::kTooLarge:
      return p +
             ": an offset of its header cannot be moved soundly (or the output would be 4 "
             "GiB or more)";
  }
  return p;
}

}  // namespace vantrel
