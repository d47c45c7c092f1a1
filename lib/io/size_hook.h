// Sparse files for the tests of the 4 GiB limits. Every position in a package is 32 bits, so
// the reader refuses an input of 4 GiB or more and the rename an output of 4 GiB or more; a
// test of those limits needs files of about 4 GiB, and reading and writing them whole would
// take seconds and gigabytes of memory and disk.
//
// With the hook, the bytes of an input from `HoleFrom()` on are its hole: the test made the
// file sparse there, so they are zeros, and the reader hands them over as zeros without reading
// them (pages given back to the system, which maps them as zeros when read). The output file
// leaves every run of at least kHoleUnit zero bytes as a hole, so an output of 4 GiB - 1 costs
// what its other bytes cost. Every size the reader and the rename check stays as it is.
//
// Only a test program that compiles the reader and the output file itself with
// VANTREL_SIZE_HOOK defined has it (tests/CMakeLists.txt, size_limit_test); everywhere else the
// functions below do nothing, and the library as built and shipped has none of it.
#ifndef VANTREL_IO_SIZE_HOOK_H
#define VANTREL_IO_SIZE_HOOK_H

#include <stddef.h>
#include <stdint.h>

namespace vantrel {
namespace size_hook {

#if defined(VANTREL_SIZE_HOOK)

// The shortest run of zeros that the output leaves as a hole.
constexpr unsigned int kHoleUnit = 1u << 20;

// Bytes of every input from `from` on are taken as the file's hole; 0 (the start) turns it off.
void SetHoleFrom(uint64_t from);
uint64_t HoleFrom();

// How many of a file's `size` bytes the reader reads; the rest is the hole.
unsigned int BytesToRead(unsigned int size);

// Makes count bytes from start zeros: the hole of a buffer that was just allocated.
void FillHole(char* start, size_t count);

// The length of the run that bytes[0, count) start with, and whether it is a hole (zeros the
// output seeks over) or bytes to write.
unsigned int NextRun(const char* bytes, unsigned int count, bool* hole);

#else

inline unsigned int BytesToRead(unsigned int size) { return size; }
inline void FillHole(char*, size_t) {}
inline unsigned int NextRun(const char*, unsigned int count, bool* hole) {
  *hole = false;
  return count;
}

#endif

}  // namespace size_hook
}  // namespace vantrel

#endif
