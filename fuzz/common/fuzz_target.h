// The entry every fuzz target defines, as libFuzzer calls it. A target checks what the library
// did with the input and aborts on any disagreement; it always returns 0.
#ifndef VANTREL_FUZZ_FUZZ_TARGET_H
#define VANTREL_FUZZ_FUZZ_TARGET_H

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#endif
