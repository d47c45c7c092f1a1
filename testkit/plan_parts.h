// What the ready-made package plans share: export data that no name search can find anything
// in, and the case-insensitive order in which UE4 cooks sort their name maps.
#ifndef VANTREL_TESTKIT_PLAN_PARTS_H
#define VANTREL_TESTKIT_PLAN_PARTS_H

#include <stdint.h>

#include <string>

#include "package_builder.h"

namespace vantrel_test {

// Export i's data, made from seed alone: digits, zero bytes and bytes above 0x7F, never a letter.
Bytes SeededExportData(uint32_t seed, int exportIndex);

// -1, 0 or 1 as a comes before, with or after b, A-Z and a-z compared alike.
int CompareIgnoringCase(const std::string& a, const std::string& b);

}  // namespace vantrel_test

#endif
