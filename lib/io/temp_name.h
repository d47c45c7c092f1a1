// The name of an output's temporary file: the output's own path followed by
// ".<process>-<thread>-<n>.vtmp", where n counts the attempts of one call to find a free name.
// The numbers only keep the names of concurrent writers apart: whether a temporary's writer
// still runs is told by its lock (temp_file.h), never by the process id.
#ifndef VANTREL_PACKAGE_TEMP_NAME_H
#define VANTREL_PACKAGE_TEMP_NAME_H

#include <stddef.h>
#include <wchar.h>

namespace vantrel {

// Room for the longest suffix, terminator included.
constexpr size_t kTempSuffixRoom = 48;

// Writes the suffix, zero-terminated, into suffix (kTempSuffixRoom characters).
void FormatTempSuffix(char* suffix, unsigned long process, unsigned long thread,
                      unsigned int attempt);

// True when text is exactly such a suffix with a process id other than 0; then *process holds
// it. The numbers are decimal digits without a sign, each at most 32 bits.
bool ParseTempSuffix(const char* text, unsigned long* process);
bool ParseTempSuffix(const wchar_t* text, unsigned long* process);

}  // namespace vantrel

#endif
