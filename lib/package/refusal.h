// Why a rename by identity is refused, as one of the library's line kinds: which package it is
// about and the name it concerns (UTF-8), for the exports' lines and for other callers' messages.
#ifndef VANTREL_PACKAGE_REFUSAL_H
#define VANTREL_PACKAGE_REFUSAL_H

#include <string>

#include "base/report.h"
#include "package/identity.h"
#include "package/identity_rename.h"

namespace vantrel {

struct Refusal {
  LineKind kind;
  bool aboutFirst;   // the line names the first package (else the second)
  std::string name;  // the name of the line's second argument; empty when it has none
  // When the package the line names is damaged (IdentityDamaged): what is wrong, in words, for
  // callers that refuse it as damaged; empty otherwise. The exports' line stays `kind`'s.
  std::string damage;
};

// False for a plan that is not refused.
bool DescribeRefusal(const IdentityPlan& plan, const PackageIdentity& first,
                     const PackageIdentity& second, Refusal* refusal);

}  // namespace vantrel

#endif
