// A copy of a fuzz input that ends where an inaccessible page begins, so that the library reading
// one byte past the end faults at once, with or without a sanitizer. The pages in front of the
// copy are readable; under AddressSanitizer the bytes in front of it are poisoned as well.
#ifndef VANTREL_FUZZ_GUARDED_BUFFER_H
#define VANTREL_FUZZ_GUARDED_BUFFER_H

#include <stddef.h>

namespace vantrel_fuzz {

// Readable pages followed by one inaccessible page; start empty, kept for the whole run.
struct GuardedBuffer {
  char* pages = nullptr;
  size_t readable = 0;  // size of the readable part; the inaccessible page follows it
};

// Copies size bytes to the end of the readable part (made larger when they do not fit) and
// returns where the copy starts: copy + size is the first byte of the inaccessible page. The
// copy stays read-only until the next call on the same buffer. Aborts when the pages cannot
// be had.
const char* PlaceBeforeGuard(GuardedBuffer* buffer, const void* data, size_t size);

}  // namespace vantrel_fuzz

#endif
