// Why a rename by identity is refused: one table of the refusals, each with its kind, its word
// for programs (JSON), the line the seven exports print for it (base/messages.h, whose texts
// hosts match) and its sentence for the program's and the C API's messages (UTF-8, naming the
// package and the name concerned). The advice that names a front end's own means (a command,
// an option, a function) is the caller's to add.
#ifndef VANTREL_PACKAGE_REFUSAL_H
#define VANTREL_PACKAGE_REFUSAL_H

#include <stdint.h>

#include <string>

#include "base/report.h"
#include "package/identity.h"
#include "package/identity_rename.h"

namespace vantrel {

enum class RefusalKind : uint8_t {
  kNone,
  kNoOwnPath,           // the package: no name is its own package path
  kSeveralOwnPaths,     // several names could be
  kNoObjectName,        // no export is named after its package (name: the package path)
  kNumberedName,        // its object name ends in _ and a number (name: the object name)
  kOwnNameImported,     // an own name is an import's too (name: that name)
  kDamagedSummaryPath,  // UE5: the summary's PackageName is none of its names (name: it)
  kNameTaken,           // a changed own name would equal another entry (name: the text)
  kRefersToFirst,       // the second package refers to the first (name: the first's path)
  kOffset,              // an offset cannot be moved soundly
  kTooLarge,            // the output would be 4 GiB or more
};

struct Refusal {
  RefusalKind kind = RefusalKind::kNone;
  bool aboutFirst = false;  // it names the first package (else the second)
  std::string name;         // the name it concerns (UTF-8); empty when it has none
};

// False for a plan that is not refused.
bool DescribeRefusal(const IdentityPlan& plan, const PackageIdentity& first,
                     const PackageIdentity& second, Refusal* refusal);

// The kind's word for programs: "noOwnPath", "refersToFirst", ...; "" for kNone.
const char* RefusalWord(RefusalKind kind);
// The exports' line for the kind.
LineKind RefusalLine(RefusalKind kind);
// The kind a package's identity problem is refused as (kNone for none).
RefusalKind RefusalOfProblem(IdentityProblem problem);
// True for a refusal of a damaged package (refused as damage, not as a rename's limit).
bool RefusalIsDamage(RefusalKind kind);
// True for a refusal whose package's names show what is wrong: the caller adds where to see them.
bool RefusalWantsNames(RefusalKind kind);

// The sentence: path (as given) and the name concerned, and, for the refusals that renaming
// the other way avoids, that advice when otherWayWorks (the rename with the roles swapped is
// not refused).
std::string RefusalSentence(RefusalKind kind, const std::string& path, const std::string& name,
                            bool otherWayWorks);

// The damage of a UE5 summary's PackageName that is none of the package's names, in words.
std::string DamagedSummaryPathWords(const std::string& summaryPath);

}  // namespace vantrel

#endif
