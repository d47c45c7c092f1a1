// The find_two target's own flag, beside the search targets' common ones.
#ifndef VANTREL_FUZZ_FIND_TWO_FLAGS_H
#define VANTREL_FUZZ_FIND_TWO_FLAGS_H

#include <stdint.h>

namespace vantrel_fuzz {

// Preset both positions to 0, as the rename does, instead of 0xAAAAAAAA and 0xBBBBBBBB.
constexpr uint8_t kZeroPresets = 0x02;

}  // namespace vantrel_fuzz

#endif
