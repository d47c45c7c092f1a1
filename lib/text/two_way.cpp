#include "text/two_way.h"

#include <stdint.h>

namespace vantrel {

namespace {

// Start of the name's maximal suffix under the order of the classes (reversed: the opposite
// order), less one, so SIZE_MAX for the whole name; *period gets that suffix's period.
size_t MaximalSuffix(const unsigned char* cls, const unsigned char* name, size_t m, bool reversed,
                     size_t* period) {
  size_t start = SIZE_MAX;
  size_t j = 0;
  size_t k = 1;
  size_t p = 1;
  while (j + k < m) {
    const unsigned char a = cls[name[j + k]];
    const unsigned char b = cls[name[start + k]];  // start + k wraps to k - 1 at first
    if (reversed ? b < a : a < b) {
      j += k;
      k = 1;
      p = j - start;
    } else if (a == b) {
      if (k != p) {
        ++k;
      } else {
        j += p;
        k = 1;
      }
    } else {
      start = j++;
      k = 1;
      p = 1;
    }
  }
  *period = p;
  return start;
}

// Where the name splits into a left and a right part for the search: the later of the two
// maximal suffixes, with its period in *period.
size_t CriticalFactorization(const unsigned char* cls, const unsigned char* name, size_t m,
                             size_t* period) {
  if (m < 3) {
    *period = 1;
    return m - 1;
  }
  size_t forwardPeriod;
  size_t reversedPeriod;
  const size_t forward = MaximalSuffix(cls, name, m, false, &forwardPeriod);
  const size_t reversed = MaximalSuffix(cls, name, m, true, &reversedPeriod);
  if (reversed + 1 < forward + 1) {
    *period = forwardPeriod;
    return forward + 1;
  }
  *period = reversedPeriod;
  return reversed + 1;
}

bool SameClasses(const unsigned char* cls, const unsigned char* a, const unsigned char* b,
                 size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (cls[a[i]] != cls[b[i]]) return false;
  }
  return true;
}

}  // namespace

size_t TwoWayFind(const unsigned char* cls, const unsigned char* name, size_t m,
                  const unsigned char* text, size_t n) {
  if (n < m) return n;
  size_t period;
  const size_t split = CriticalFactorization(cls, name, m, &period);
  if (SameClasses(cls, name, name + period, split)) {
    // The name repeats with this period: after a failure past the split, the bytes of the
    // right part already matched need no second look (memory counts them).
    size_t memory = 0;
    size_t j = 0;
    while (j + m <= n) {
      size_t i = split > memory ? split : memory;
      while (i < m && cls[name[i]] == cls[text[i + j]]) ++i;
      if (i < m) {
        j += i - split + 1;
        memory = 0;
        continue;
      }
      i = split - 1;
      while (memory < i + 1 && cls[name[i]] == cls[text[i + j]]) --i;
      if (i + 1 < memory + 1) return j;
      j += period;
      memory = m - period;
    }
  } else {
    // The two parts differ, so a failure in the left part moves past the longer one.
    period = (split > m - split ? split : m - split) + 1;
    size_t j = 0;
    while (j + m <= n) {
      size_t i = split;
      while (i < m && cls[name[i]] == cls[text[i + j]]) ++i;
      if (i < m) {
        j += i - split + 1;
        continue;
      }
      i = split - 1;
      while (i != SIZE_MAX && cls[name[i]] == cls[text[i + j]]) --i;
      if (i == SIZE_MAX) return j;
      j += period;
    }
  }
  return n;
}

}  // namespace vantrel
