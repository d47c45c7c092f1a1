// The name map: NameCount entries from NameOffset, each an FString and (UE4 >= 504) the two
// hashes of its text, which must match it or both be zero.
#ifndef VANTREL_PACKAGE_NAME_MAP_H
#define VANTREL_PACKAGE_NAME_MAP_H

#include <stdint.h>

#include <vector>

#include "package/header.h"

namespace vantrel {

// Fills *entries with the position of each entry's length field and *end with the position
// behind the last entry. False, with the first problem in *problem, when an entry does not
// fit inside data[0, limit) or its hashes do not match its text.
bool ReadNameMap(const unsigned char* data, uint64_t limit, uint64_t offset, int32_t count,
                 bool hashes, std::vector<uint32_t>* entries, uint64_t* end,
                 HeaderProblem* problem);

}  // namespace vantrel

#endif
