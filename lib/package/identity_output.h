// The bytes of a renamed package, made in memory from a plan of the rename by identity: the
// second package's offset fields set to their new values, then its bytes with each
// replacement's bytes in place of the range it replaces.
#ifndef VANTREL_PACKAGE_IDENTITY_OUTPUT_H
#define VANTREL_PACKAGE_IDENTITY_OUTPUT_H

#include <stdint.h>

#include <vector>

#include "package/header.h"
#include "package/identity_rename.h"

namespace vantrel {

// The output of a plan whose refusal is kNone, of plan.outputSize bytes.
std::vector<char> IdentityOutput(const char* data2, uint32_t size2, const PackageHeader& header2,
                                 const IdentityPlan& plan);

}  // namespace vantrel

#endif
