/*
 * Finds byte positions block by block, turning comparisons into bit masks whose set bits are the
 * hits. MakeCandidateFilter settles once whether both byte classes are small enough to compare as
 * lists, and NextCandidates picks the vector loop or the class-table loop from that. The vector
 * loop takes whole blocks of 32 and hands the remainder to the table loop through the caller's
 * *base. The two zero searches stand apart: 16 bytes a step under SSE2, then byte by byte.
 */
#include "text/byte_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define VANTREL_SSE2 1
#else
#define VANTREL_SSE2 0
#endif

namespace vantrel {

namespace {

// Lists the bytes of class c into list (filled up with the first), or returns 0 when there
// are more than four.
int ListClass(const unsigned char* cls, unsigned char c, unsigned char list[4]) {
  int count = 0;
  for (int b = 0; b < 256; ++b) {
    if (cls[b] != c) continue;
    if (count == 4) return 0;
    list[count++] = static_cast<unsigned char>(b);
  }
  // Repeating a byte adds no hits, so the padded list matches the same set: a class of A and a
  // becomes A, a, A, a, which suits both the 2-wide and the 4-wide loop.
  for (int i = count; i < 4; ++i) list[i] = list[0];
  return count;
}

// The candidates byte by byte, in blocks of 32 positions from *base on (fewer at the end).
unsigned int CandidatesByClass(const CandidateFilter& f, const unsigned char* text, size_t* base,
                               size_t end) {
  const unsigned char* second = text + f.distance;
  for (size_t i = *base; i < end; i += 32) {
    // Comparing end - i avoids computing an i + 32 that could overflow. In a short last block the
    // bits from stop on stay 0.
    const size_t stop = end - i < 32 ? end : i + 32;
    unsigned int mask = 0;
    for (size_t k = i; k < stop; ++k) {
      if (f.cls[text[k]] == f.firstClass && f.cls[second[k]] == f.secondClass) {
        mask |= 1u << (k - i);
      }
    }
    if (mask != 0) {
      *base = i;
      return mask;
    }
  }
  return 0;
}

#if VANTREL_SSE2

// Lanes of v equal to one of the listed bytes.
template <int kListed>
__m128i InList(__m128i v, const __m128i* list) {
  __m128i hit = _mm_cmpeq_epi8(v, list[0]);
  for (int i = 1; i < kListed; ++i) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, list[i]));
  return hit;
}

template <int kListed>
unsigned int CandidatesListed(const CandidateFilter& f, const unsigned char* text, size_t* base,
                              size_t end) {
  __m128i first[kListed];
  __m128i second[kListed];
  for (int i = 0; i < kListed; ++i) {
    first[i] = _mm_set1_epi8(static_cast<char>(f.first[i]));
    second[i] = _mm_set1_epi8(static_cast<char>(f.second[i]));
  }
  const unsigned char* shifted = text + f.distance;
  // FirstMatch adds 32 to its base after each block, so *base may arrive past end. The loop tests
  // i < end first because end - i would wrap around there.
  size_t i = *base;
  // 32 positions a round, as two halves whose masks make one word.
  for (; i < end && end - i >= 32; i += 32) {
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 16));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shifted + i));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shifted + i + 16));
    const __m128i h0 = _mm_and_si128(InList<kListed>(a0, first), InList<kListed>(b0, second));
    const __m128i h1 = _mm_and_si128(InList<kListed>(a1, first), InList<kListed>(b1, second));
    // Lane 3 of the second half becomes bit 19, position *base + 19. The cast before the shift
    // keeps bit 31 out of signed arithmetic.
    const unsigned int mask = static_cast<unsigned int>(_mm_movemask_epi8(h0)) |
                              static_cast<unsigned int>(_mm_movemask_epi8(h1)) << 16;
    if (mask != 0) {
      *base = i;
      return mask;
    }
  }
  *base = i;
  return CandidatesByClass(f, text, base, end);
}

#endif

}  // namespace

void MakeCandidateFilter(const unsigned char* cls, unsigned char firstClass,
                         unsigned char secondClass, size_t distance, CandidateFilter* filter) {
  // Only the pointer is kept, so the table must outlive the filter.
  filter->cls = cls;
  filter->firstClass = firstClass;
  filter->secondClass = secondClass;
  filter->distance = distance;
  const int firstCount = ListClass(cls, firstClass, filter->first);
  const int secondCount = ListClass(cls, secondClass, filter->second);
  if (firstCount == 0 || secondCount == 0) {
    filter->listed = 0;
  } else {
    // One width serves both lists, so the larger class decides: counts of 1 and 3 give 4.
    filter->listed = firstCount <= 2 && secondCount <= 2 ? 2 : 4;
  }
}

unsigned int NextCandidates(const CandidateFilter& filter, const unsigned char* text, size_t* base,
                            size_t end) {
#if VANTREL_SSE2
  if (filter.listed == 2) return CandidatesListed<2>(filter, text, base, end);
  if (filter.listed == 4) return CandidatesListed<4>(filter, text, base, end);
#endif
  return CandidatesByClass(filter, text, base, end);
}

size_t FirstZero(const unsigned char* text, size_t from, size_t end) {
  size_t i = from;
#if VANTREL_SSE2
  const __m128i zero = _mm_setzero_si128();
  for (; i < end && end - i >= 16; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const unsigned int mask = static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i < end; ++i) {
    if (text[i] == 0) return i;
  }
  return end;
}

bool LastZero(const unsigned char* text, size_t from, size_t end, size_t* at) {
  size_t i = end;
#if VANTREL_SSE2
  const __m128i zero = _mm_setzero_si128();
  while (i > from && i - from >= 16) {
    i -= 16;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const unsigned int mask = static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
    // Only the low 16 bits can be set, and the highest one is the last zero: lanes 2 and 9 give
    // mask 0x204, 22 leading zeros, and so i + 9.
    if (mask != 0) {
      *at = i + 31 - static_cast<size_t>(__builtin_clz(mask));
      return true;
    }
  }
#endif
  while (i > from) {
    if (text[--i] == 0) {
      *at = i;
      return true;
    }
  }
  return false;
}

}  // namespace vantrel
