#include "search.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "../lib/messages.h"

namespace vantrel {

namespace {

bool IsSeparator(unsigned char c) { return c == '\\' || c == '/'; }

bool BytesEqual(unsigned char a, unsigned char b) {
  return tolower(a) == tolower(b) || (IsSeparator(a) && IsSeparator(b));
}

}  // namespace

unsigned int FindPath(const char* name, int nameLen, const char* text, unsigned int textLen) {
  if (nameLen <= 0 || textLen <= static_cast<unsigned int>(nameLen)) return 0;
  const unsigned char* n = reinterpret_cast<const unsigned char*>(name);
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  const unsigned int candidates = textLen - static_cast<unsigned int>(nameLen);
  for (unsigned int i = 0; i < candidates; ++i) {
    int j = 0;
    while (j < nameLen && BytesEqual(n[j], t[i + j])) ++j;
    if (j < nameLen) continue;
    // The first match decides: walk back to the zero byte in front of its string.
    for (unsigned int k = i; k-- > 1;) {
      if (t[k] == 0) return k + 1;
    }
    return 0;
  }
  return 0;
}

void FindTwoStringPositions(const char* name, const char* text, unsigned int textLen,
                            unsigned int* pos1, unsigned int* pos2) {
  const int nameLen = static_cast<int>(strlen(name));
  unsigned int start = 0;
  for (int pass = 0; pass < 3; ++pass) {
    unsigned int r = FindPath(name, nameLen, text + start, textLen - start);
    if (r != 0) r += start;
    if (pass == 2) {
      if (r != 0) printf(VANTREL_MSG_MORE_THAN_TWO);
      return;
    }
    if (r == 0) {
      printf(VANTREL_MSG_NOT_TWO);
      return;
    }
    *(pass == 0 ? pos1 : pos2) = r - 4;
    // The next pass starts on this string's terminator.
    const void* zero = memchr(text + r + 1, 0, textLen - (r + 1));
    start = zero ? static_cast<unsigned int>(static_cast<const char*>(zero) - text) : textLen;
  }
}

}  // namespace vantrel
