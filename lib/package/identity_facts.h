// A package's identity as the library's rename reads it (package/identity.h): its own path, its
// object name and its own names, in UTF-8 for reports, and when it has none that a rename can
// take, why, in words.
#ifndef VANTREL_PACKAGE_IDENTITY_FACTS_H
#define VANTREL_PACKAGE_IDENTITY_FACTS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "package/header.h"
#include "package/identity.h"

namespace vantrel {

struct IdentityFacts {
  std::string path;                   // the own path; empty when none was found
  std::string objectName;             // its last part
  bool pathInSummary = false;         // UE5: the summary's PackageName holds it
  int64_t pathEntry = -1;             // the name entry holding it, -1 for none
  std::vector<std::string> ownNames;  // the own names' texts, in name-map order
  // The problem: a word for programs ("header", "noOwnPath", ...) and a sentence for people;
  // both empty when there is none. An entry concerned by it, when there is one.
  std::string problemKind;
  std::string problem;
  int64_t problemEntry = -1;
  std::string problemName;
};

// The identity of a package whose header is not recognised: none, for that reason.
IdentityFacts UnreadIdentity();

// The identity `id` read from data (recognised header `header`); fileStem as given to
// ReadIdentity, for the words of a problem.
IdentityFacts FactsOf(const char* data, const PackageHeader& header, const PackageIdentity& id,
                      const std::string& fileStem);

// An identity problem for programs ("noOwnPath") and in words ("no name is its own package
// path ..."); ue5: the package's path comes from its summary.
const char* IdentityProblemKind(IdentityProblem problem);
std::string IdentityProblemWords(IdentityProblem problem, const PackageIdentity& id, bool ue5,
                                 const std::string& fileStem);
// The damage an identity shows (IdentityDamaged), in words; "" for an identity without damage.
std::string IdentityDamageWords(const PackageIdentity& id);

}  // namespace vantrel

#endif
