/*
 * Compares the name at one text position after another, then walks back from the first match to
 * the start of its string. The two-string search repeats this behind each string found, so its
 * results and message can be held against a faster search.
 */
#include "reference_search.h"

#include <ctype.h>
#include <string.h>

#include "../../lib/messages.h"

namespace vantrel_reference {

namespace {

bool Equal(unsigned char a, unsigned char b) {
  const bool separators = (a == '\\' || a == '/') && (b == '\\' || b == '/');
  return separators || tolower(a) == tolower(b);
}

}  // namespace

unsigned int FindPath(const char* name, int nameLen, const char* text, unsigned int textLen) {
  if (nameLen <= 0 || textLen <= static_cast<unsigned int>(nameLen)) return 0;
  // With 10 bytes of text and a name of 4, i runs from 0 to 5; position 6 is left out.
  for (unsigned int i = 0; i < textLen - static_cast<unsigned int>(nameLen); ++i) {
    bool match = true;
    for (int j = 0; j < nameLen && match; ++j) {
      match = Equal(static_cast<unsigned char>(name[j]), static_cast<unsigned char>(text[i + j]));
    }
    if (!match) continue;
    // For i = 0, k wraps to the largest value and k < i ends the loop at once. A zero at position
    // 0 is not seen either.
    for (unsigned int k = i - 1; k >= 1 && k < i; --k) {
      if (text[k] == 0) return k + 1;
    }
    return 0;
  }
  return 0;
}

void FindTwoStringPositions(const char* name, const char* text, unsigned int textLen,
                            unsigned int* pos1, unsigned int* pos2, std::string* printed) {
  const int nameLen = static_cast<int>(strlen(name));
  unsigned int start = 0;
  for (int pass = 0; pass < 3; ++pass) {
    unsigned int r = FindPath(name, nameLen, text + start, textLen - start);
    if (r != 0) r += start;
    if (pass == 2) {
      if (r != 0) *printed += VANTREL_MSG_MORE_THAN_TWO;
      return;
    }
    if (r == 0) {
      *printed += VANTREL_MSG_NOT_TWO;
      return;
    }
    if (pass == 0) *pos1 = r - 4; else *pos2 = r - 4;
    // Skipping to the terminator keeps a second occurrence in the same string from counting as
    // another string.
    start = r + 1;
    while (start < textLen && text[start] != 0) ++start;
  }
}

}  // namespace vantrel_reference
