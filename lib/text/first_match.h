// Where a name first matches in a text, under the fold: the fast part of the name search.
//
// How the search finds a name, and why it is built so
//
// FindPath (search.h) asks FirstMatch for the leftmost position where the name matches, then
// walks back to the zero byte in front of it. Bytes are compared by their classes (fold.h),
// one table load each; a locale whose tolower has no classes gets a plain loop with tolower
// instead, and none of what follows. A package is mostly short strings, numbers and tables in
// which the name does not stand, so nearly all of the time goes into showing that a stretch of
// text holds no match. The search has three stages, and each is here because switching it off
// made the benchmarks (bench/search_bench.cpp) slower. The figures are theirs:
// FindTwoStringPositions over 64 MiB package texts, which it reads to the end, on an AMD EPYC
// (x86-64, SSE2) shared with other builds, GCC 12 Release (-O3), the fastest of six runs.
// "Typical text" is the benchmark's package-like text: words, paths and numbers, near misses
// of the name among them.
//
// 1. The candidate filter (byte_scan.h). Trying the name at every position reads each byte
//    many times. The filter looks, 16 bytes at a time with SSE2 (part of every x86-64), for
//    the positions where the class of the name's first byte stands together with the class of
//    its last byte of another class, up to m - 1 bytes further on. Two bytes that far apart
//    seldom both fit by chance, so few positions are left; and as the second byte is of
//    another class than the first, a run of the first byte ("aaaa" against "aaaab") holds no
//    candidate at all. Typical text: 7.1 ms, against 70 ms for the same test made one byte
//    at a time (10x); a run of the first byte: 6.3 ms against 73 ms.
//
// 2. Verifying a candidate: the name's bytes from its second on, one at a time, through the
//    class table. On typical text the filter leaves so few candidates that how they are
//    compared does not show. A comparison of the name's first 64 bytes 16 at a time, which
//    also thinned blocks of many candidates by the name's next bytes 32 at a time, was
//    measured against this loop and taken out: typical text 7.3 ms with it, 6.9 ms without;
//    near misses (the name over and over with its second-last byte changed) 40 ms against
//    55 ms; but dense candidates (a 20-byte name over "abab...") 98 ms against 46 ms, because
//    the thinning did the work of a brute-force search in vector loops that the account of
//    stage 3 never saw. The near misses are already bounded by stage 3 and were not the worst
//    case; with it the worst case got worse.
//
// 3. The fallback to the two-way search (two_way.h). A text can make every other position a
//    candidate that fails late: "abab..." against a 244-byte name of 120 "ab" and "aaab".
//    Verifying each is quadratic: 5.1 s for 64 MiB. So verifying keeps an account: every
//    candidate costs kCandidateCost units and one more for each byte compared past the first,
//    and the account may run up to kVerifyAllowance plus kUnitsPerByte units for each byte of
//    text the scan has passed. When it runs over, no match starts at or before the candidate,
//    and the rest of the text goes to the two-way search of Crochemore and Perrin, which
//    makes at most about 2n comparisons whatever the bytes: 44 ms for the same text (115x),
//    45 ms for the 20-byte name (400 ms without it). It is the fallback and not the search
//    because it looks at every byte: 78 ms on typical text, eleven times the filter's time.
//    Once it takes over it keeps the rest of the text.
//
// The numbers of the account (first_match.cpp)
//
// - kUnitsPerByte = 2, kCandidateCost = 4. A candidate needs a byte of one class and one of
//   another a fixed distance further on, so at most every other position is one, and
//   candidates that fail at once cost at most 4 units every 2 bytes: the 2 units a byte of
//   credit, not more. The densest of them (a 20-byte name "axx...xb" over "abab...") stay
//   in the filter's loop, 64 ms, where the two-way search takes 69 ms (and so does a cost of
//   5, which hands them over); one byte compared past the first tips such dense candidates
//   over. Sparser candidates that fail late stay: the near misses, one every 14 bytes with 11
//   bytes compared (15 units against 28 of credit), take 54 ms in the loop and 66 ms in the
//   two-way search.
// - kVerifyAllowance = 65536, the credit before any byte is passed. Only the start of a search
//   depends on it: at 64 MiB, allowances from 0 to 1048576 measure the same (6.4 to 8.2 ms)
//   on typical text. A hard start is what it is for: with 4 KiB of dense candidates in front
//   of 64 MiB of text (the benchmark's dense-then-text), allowances up to 4096 run over and
//   hand the whole text to the two-way search, 106 to 110 ms; 65536 lets the 4 KiB pass,
//   20 ms. (The old allowance of 1024 had been enough only because the vector comparison of
//   stage 2 left those candidates out of the account.) 65536 units let through about 8 KiB
//   of the densest candidates of a 20-byte name (10 units a byte against 2 of credit), and
//   cost a text that is hostile all through at most 65536 units more of verifying, about
//   40 us at the 0.6 ns a unit takes, in each of the three searches of
//   FindTwoStringPositions.
#ifndef VANTREL_TEXT_FIRST_MATCH_H
#define VANTREL_TEXT_FIRST_MATCH_H

#include <stddef.h>

#include "text/fold.h"

namespace vantrel {

// The account's credit before any byte of text is passed (see above). FindPath passes it;
// tests pass smaller ones to move the point where the two-way search takes over.
extern const size_t kVerifyAllowance;

// The leftmost i < end at which all m bytes of name (m >= 1) match text, or end. The bytes
// read are those before end + m - 1; a match must lie among them.
size_t FirstMatch(const Fold& fold, const unsigned char* name, size_t m, const unsigned char* text,
                  size_t end, size_t allowance);

}  // namespace vantrel

#endif
