#include "package/identity_facts.h"

#include "base/text.h"
#include "base/utf.h"
#include "package/refusal.h"

namespace vantrel {

IdentityFacts UnreadIdentity() {
  IdentityFacts facts;
  facts.problemKind = "header";
  facts.problem = "the header is not recognised, so there is no identity to read";
  return facts;
}

const char* IdentityProblemKind(IdentityProblem problem) {
  return RefusalWord(RefusalOfProblem(problem));
}

std::string IdentityProblemWords(IdentityProblem problem, const PackageIdentity& id, bool ue5,
                                 const std::string& fileStem) {
  const std::string objectName = Utf8FromUtf16(id.objectName);
  switch (problem) {
    case IdentityProblem::kNone: break;
    case IdentityProblem::kNoOwnPath:
      if (ue5) {
        return "the summary's PackageName, " + Quoted(Utf8FromUtf16(id.path)) +
               ", is not a long package name (/Root/.../Name)";
      }
      return "no name is its own package path (a /Root/.../Name that no import or soft "
             "reference names, whose last part names an export)";
    case IdentityProblem::kSeveralOwnPaths:
      return "several names could be its own package path, and not exactly one of them ends in "
             "the file's name, " +
             Quoted(fileStem);
    case IdentityProblem::kNoObjectName:
      return "no export is named after the last part of its path, " + Quoted(objectName);
    case IdentityProblem::kNumberedName:
      return "its object name, " + Quoted(objectName) +
             ", ends in '_' and a number, which the "
             "engine keeps apart from the name's text: it cannot be renamed to or from another "
             "name";
    case IdentityProblem::kOwnNameImported:
      return "its own name " + Quoted(Utf8FromUtf16(id.problemName)) + " (name entry " +
             std::to_string(id.problemEntry) +
             ") is an import's name too: it names an object "
             "of another package as well";
    case IdentityProblem::kDamagedSummaryPath: return IdentityDamageWords(id);
  }
  return "";
}

std::string IdentityDamageWords(const PackageIdentity& id) {
  if (id.problem != IdentityProblem::kDamagedSummaryPath) return "";
  return DamagedSummaryPathWords(Utf8FromUtf16(id.problemName));
}

IdentityFacts FactsOf(const char* data, const PackageHeader& header, const PackageIdentity& id,
                      const std::string& fileStem) {
  IdentityFacts facts;
  // A UE5 PackageName that is no package path is not the package's path either.
  if (id.problem != IdentityProblem::kNoOwnPath) {
    // With kSeveralOwnPaths no candidate was chosen, so both texts come out empty and pathEntry is
    // -1.
    facts.path = Utf8FromUtf16(id.path);
    facts.objectName = Utf8FromUtf16(id.objectName);
    facts.pathInSummary = id.pathInSummary;
    facts.pathEntry = id.pathEntry;
  }
  // The identity holds only entry numbers, so the texts are decoded again; data and header must be
  // the ones it was read from. Problems met before the own names were gathered leave this list
  // empty.
  for (uint32_t entry : id.ownNames) {
    facts.ownNames.push_back(Utf8FromUtf16(NameEntryText(data, header, entry)));
  }
  if (id.problem != IdentityProblem::kNone) {
    facts.problemKind = IdentityProblemKind(id.problem);
    // The same packageNameAt test by which ReadIdentity chose its way of finding the path, so the
    // wording matches what was tried.
    facts.problem = IdentityProblemWords(id.problem, id, header.packageNameAt != 0, fileStem);
    facts.problemEntry = id.problemEntry;
    facts.problemName = Utf8FromUtf16(id.problemName);
  }
  return facts;
}

}  // namespace vantrel
