#include "text/search.h"

#include "text/byte_scan.h"
#include "text/first_match.h"

namespace vantrel {

unsigned int FindPathFolded(const Fold& fold, const char* name, int nameLen, const char* text,
                            unsigned int textLen) {
  if (nameLen <= 0 || textLen <= static_cast<unsigned int>(nameLen)) return 0;
  const unsigned char* n = reinterpret_cast<const unsigned char*>(name);
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  const size_t m = static_cast<size_t>(nameLen);
  const size_t end = textLen - m;
  const size_t match = FirstMatch(fold, n, m, t, end, kVerifyAllowance);
  if (match == end) return 0;
  // The first match decides: its string starts behind the nearest zero byte in front of it,
  // looked for down to position 1.
  size_t zero;
  if (!LastZero(t, 1, match, &zero)) return 0;
  return static_cast<unsigned int>(zero + 1);
}

unsigned int FindPath(const char* name, int nameLen, const char* text, unsigned int textLen) {
  if (nameLen <= 0 || textLen <= static_cast<unsigned int>(nameLen)) return 0;
  Fold fold;
  BuildFold(&fold);
  return FindPathFolded(fold, name, nameLen, text, textLen);
}

}  // namespace vantrel
