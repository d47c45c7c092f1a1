// The comparison of a candidate with the name's first bytes, 16 at a time: each byte of the
// name is held with the other byte of its class, so that a text byte matches a lane when it
// equals either. That needs classes of at most two bytes, as letters and the separators are.
#ifndef VANTREL_TEXT_PREFIX_COMPARE_H
#define VANTREL_TEXT_PREFIX_COMPARE_H

#include <stddef.h>

namespace vantrel {

constexpr size_t kPrefixMax = 64;

struct NamePrefix {
  unsigned char bytes[kPrefixMax];
  unsigned char others[kPrefixMax];
  size_t length;  // name bytes held; 0 when one of their classes has more than two bytes
  size_t span;    // text bytes a comparison reads: length rounded up to 16
};

// The first min(m, kPrefixMax) bytes of name. Without SSE2 the length is always 0.
void MakeNamePrefix(const unsigned char* cls, const unsigned char* name, size_t m,
                    NamePrefix* prefix);

// How many of the prefix's bytes match text from its start on (length when all do). Reads
// prefix.span bytes of text.
size_t PrefixMatchLength(const NamePrefix& prefix, const unsigned char* text);

// For a block of 32 candidates (bit k of mask: a name might start at text + k), clears the
// bits of those that fail the prefix's second byte, third byte and so on, 32 at a time, while
// more than four are left. Reads the 31 + prefix.length bytes from text on.
unsigned int ThinCandidates(const NamePrefix& prefix, const unsigned char* text,
                            unsigned int mask);

}  // namespace vantrel

#endif
