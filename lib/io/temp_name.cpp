/*
 * Formats and strictly parses the suffix of a temporary's name. Parsing is one template over the
 * character type, so char and wchar_t names are held to the same rules. Parse chains the small
 * readers from left to right, and each moves the shared text pointer only when it succeeds.
 */
#include "io/temp_name.h"

#include <stdint.h>
#include <stdio.h>

namespace vantrel {

namespace {

// Reads decimal digits up to a non-digit into *value; false when there are none or the number
// does not fit 32 bits.
template <typename Char>
bool ReadNumber(const Char** text, unsigned long* value) {
  const Char* p = *text;
  uint64_t number = 0;
  while (*p >= '0' && *p <= '9') {
    number = number * 10 + static_cast<uint64_t>(*p - '0');
    // Checked after each digit, so the next multiplication by 10 cannot wrap 64 bits: 4294967295
    // passes, 4294967296 is refused at its last digit.
    if (number > UINT32_MAX) return false;
    ++p;
  }
  if (p == *text) return false;
  *text = p;
  *value = static_cast<unsigned long>(number);
  return true;
}

template <typename Char>
bool ReadLiteral(const Char** text, const char* literal) {
  const Char* p = *text;
  for (; *literal != 0; ++literal, ++p) {
    if (*p != static_cast<Char>(*literal)) return false;
  }
  *text = p;
  return true;
}

template <typename Char>
bool Parse(const Char* text, unsigned long* process) {
  unsigned long pid = 0, thread = 0, attempt = 0;
  // The terminator test refuses anything behind the suffix, as in ".12-3-0.vtmpx"; *process stays
  // untouched on failure.
  if (!ReadLiteral(&text, ".") || !ReadNumber(&text, &pid) || !ReadLiteral(&text, "-") ||
      !ReadNumber(&text, &thread) || !ReadLiteral(&text, "-") || !ReadNumber(&text, &attempt) ||
      !ReadLiteral(&text, ".vtmp") || *text != 0 || pid == 0) {
    return false;
  }
  *process = pid;
  return true;
}

}  // namespace

void FormatTempSuffix(char* suffix, unsigned long process, unsigned long thread,
                      unsigned int attempt) {
  snprintf(suffix, kTempSuffixRoom, ".%lu-%lu-%u.vtmp", process, thread, attempt);
}

bool ParseTempSuffix(const char* text, unsigned long* process) { return Parse(text, process); }

bool ParseTempSuffix(const wchar_t* text, unsigned long* process) { return Parse(text, process); }

}  // namespace vantrel
