/*
 * Rules out places where a name cannot start, using SSE2 compares against two byte tables made
 * once for the name. One function measures how far a single candidate matches, the other thins a
 * whole block of candidates. Without SSE2 the prefix stays empty, the measured length is 0 and the
 * candidate mask comes back unchanged, so neither rules anything out.
 */
#include "prefix_compare.h"

#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantrel {

void MakeNamePrefix(const unsigned char* cls, const unsigned char* name, size_t m,
                    NamePrefix* prefix) {
  // Set first, so that the early return below leaves an empty prefix.
  prefix->length = 0;
  prefix->span = 0;
#if defined(__SSE2__)
  // The first two bytes of every class, and how many it has (counted up to three).
  unsigned char count[256];
  unsigned char member[2][256];
  memset(count, 0, sizeof count);
  for (int b = 0; b < 256; ++b) {
    const unsigned char c = cls[b];
    // member[1][c] stays unset for a class of one byte; it may be read only when count[c] is 2.
    if (count[c] < 2) member[count[c]][c] = static_cast<unsigned char>(b);
    if (count[c] < 3) ++count[c];
  }
  const size_t length = m < kPrefixMax ? m : kPrefixMax;
  for (size_t j = 0; j < length; ++j) {
    const unsigned char n = name[j];
    const unsigned char c = cls[n];
    // One byte of a larger class gives up the whole prefix, not just its own lane.
    if (count[c] > 2) return;
    prefix->bytes[j] = n;
    // In a class of 'A' and 'a' each gets the other; a byte alone in its class gets itself.
    prefix->others[j] = member[0][c] == n && count[c] == 2 ? member[1][c] : member[0][c];
  }
  // The lanes past the name compare with anything; their result is not used.
  memset(prefix->bytes + length, 0, kPrefixMax - length);
  memset(prefix->others + length, 0, kPrefixMax - length);
  prefix->length = length;
  // 5 gives 16, 16 stays 16, 17 gives 32.
  prefix->span = (length + 15) / 16 * 16;
#else
  (void)cls;
  (void)name;
  (void)m;
#endif
}

size_t PrefixMatchLength(const NamePrefix& prefix, const unsigned char* text) {
#if defined(__SSE2__)
  for (size_t k = 0; k < prefix.length; k += 16) {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prefix.bytes + k));
    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prefix.others + k));
    const unsigned int equal = static_cast<unsigned int>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(t, b), _mm_cmpeq_epi8(t, o))));
    if (equal != 0xFFFFu) {
      // The inverted mask also has its upper 16 bits set, but a lane that failed lies below them
      // and is found first.
      const size_t j = k + static_cast<size_t>(__builtin_ctz(~equal));
      // A failure in the padding is a full match: with length 5, a first failing lane of 9 returns
      // 5.
      return j < prefix.length ? j : prefix.length;
    }
  }
  return prefix.length;
#else
  (void)text;
  return 0;
#endif
}

namespace {

bool MoreThanFour(unsigned int mask) {
  // Each step clears the lowest set bit, so a bit left after four steps means at least five were
  // set.
  for (int i = 0; i < 4 && mask != 0; ++i) mask &= mask - 1;
  return mask != 0;
}

}  // namespace

unsigned int ThinCandidates(const NamePrefix& prefix, const unsigned char* text,
                            unsigned int mask) {
#if defined(__SSE2__)
  for (size_t k = 1; k < prefix.length && MoreThanFour(mask); ++k) {
    const __m128i b = _mm_set1_epi8(static_cast<char>(prefix.bytes[k]));
    const __m128i o = _mm_set1_epi8(static_cast<char>(prefix.others[k]));
    const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k));
    const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k + 16));
    const __m128i e0 = _mm_or_si128(_mm_cmpeq_epi8(t0, b), _mm_cmpeq_epi8(t0, o));
    const __m128i e1 = _mm_or_si128(_mm_cmpeq_epi8(t1, b), _mm_cmpeq_epi8(t1, o));
    // Bit p survives when text[p + k] fits name byte k: for k = 2, candidate 20 is judged by
    // text[22], lane 4 of the second half.
    mask &= static_cast<unsigned int>(_mm_movemask_epi8(e0)) |
            static_cast<unsigned int>(_mm_movemask_epi8(e1)) << 16;
  }
#else
  (void)prefix;
  (void)text;
#endif
  return mask;
}

}  // namespace vantrel
