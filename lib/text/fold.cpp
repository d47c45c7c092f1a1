#include "text/fold.h"

#include <ctype.h>

namespace vantrel {

void BuildFold(Fold* fold) {
  int lower[256];
  for (int c = 0; c < 256; ++c) lower[c] = tolower(c);
  BuildFoldFrom(lower, fold);
}

void BuildFoldFrom(const int lower[256], Fold* fold) {
  fold->exact = true;
  for (int c = 0; c < 256; ++c) {
    if (lower[c] < 0 || lower[c] > 255) fold->exact = false;
    fold->cls[c] = static_cast<unsigned char>(lower[c]);
  }
  // The separators share a class. When tolower keeps them apart, that is only the same
  // equality if no other byte folds to either of them.
  const int slash = '/';
  const int backslash = '\\';
  if (lower[slash] == lower[backslash]) return;
  for (int c = 0; c < 256; ++c) {
    if ((lower[c] == lower[slash] && c != slash) ||
        (lower[c] == lower[backslash] && c != backslash)) {
      fold->exact = false;
    }
  }
  fold->cls[backslash] = fold->cls[slash];
}

}  // namespace vantrel
