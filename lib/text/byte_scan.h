// The fast loops of the name search: over the text for the positions where the name can
// start, and for zero bytes (the string terminators) in either direction. With SSE2 (always
// there on x86-64) they test 16 bytes at a time; elsewhere one.
#ifndef VANTREL_TEXT_BYTE_SCAN_H
#define VANTREL_TEXT_BYTE_SCAN_H

#include <stddef.h>

namespace vantrel {

// Positions i where the byte at i is of one class and the byte at i + distance of another.
// A class of at most four bytes is also listed, for the vector loop; the lists are filled up
// by repeating their first byte.
struct CandidateFilter {
  const unsigned char* cls;
  unsigned char firstClass;
  unsigned char secondClass;
  size_t distance;
  int listed;  // bytes in each list: 2 or 4; 0 when a class has more than four bytes
  unsigned char first[4];
  unsigned char second[4];
};

void MakeCandidateFilter(const unsigned char* cls, unsigned char firstClass,
                         unsigned char secondClass, size_t distance, CandidateFilter* filter);

// The candidates of the first block of 32 positions from *base on that holds any before end:
// *base moves to the block's start, bit k of the result stands for position *base + k. 0 when
// none is left. The bytes up to end - 1 + distance are read.
unsigned int NextCandidates(const CandidateFilter& filter, const unsigned char* text, size_t* base,
                            size_t end);

// The first zero byte in [from, end), or end.
size_t FirstZero(const unsigned char* text, size_t from, size_t end);

// The last zero byte in [from, end) into *at; false when there is none.
bool LastZero(const unsigned char* text, size_t from, size_t end, size_t* at);

}  // namespace vantrel

#endif
