/*
 * Looks for a name in a buffer of zero-terminated strings, one byte at a time, and reports where
 * the strings holding it begin. FindTwoStringPositions calls FindPath on the text left after each
 * hit, up to three times; FindPath gets its candidate from FirstMatch, which compares through
 * Equal. Results leave through pos1, pos2 and the appended message.
 */
#include "reference_search.h"

#include <ctype.h>
#include <string.h>

#include "base/messages.h"
#include "package/fixed_positions.h"

namespace vantrel_reference {

bool Equal(unsigned char a, unsigned char b) {
  const bool separators = (a == '\\' || a == '/') && (b == '\\' || b == '/');
  return separators || tolower(a) == tolower(b);
}

size_t FirstMatch(const char* name, size_t m, const char* text, size_t n) {
  for (size_t i = 0; i + m <= n; ++i) {
    size_t j = 0;
    while (j < m &&
           Equal(static_cast<unsigned char>(name[j]), static_cast<unsigned char>(text[i + j]))) {
      ++j;
    }
    if (j == m) return i;
  }
  return n;
}

unsigned int FindPath(const char* name, int nameLen, const char* text, unsigned int textLen) {
  if (nameLen <= 0 || textLen <= static_cast<unsigned int>(nameLen)) return 0;
  // The last candidate position, textLen - nameLen, is not tried.
  const unsigned int i =
      static_cast<unsigned int>(FirstMatch(name, static_cast<size_t>(nameLen), text, textLen - 1));
  // FirstMatch answers textLen - 1 when nothing matches, which fails this test because nameLen is
  // at least 1.
  if (i + static_cast<unsigned int>(nameLen) < textLen) {
    // For i == 0, i - 1 wraps around and k < i ends the loop at once.
    for (unsigned int k = i - 1; k >= 1 && k < i; --k) {
      if (text[k] == 0) return k + 1;
    }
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
    if (pass == 0)
      *pos1 = r - vantrel::kStringToEntry;
    else
      *pos2 = r - vantrel::kStringToEntry;
    // Skips the rest of this string, so a repeat of the name inside it does not count.
    start = r + 1;
    while (start < textLen && text[start] != 0) ++start;
  }
}

}  // namespace vantrel_reference
