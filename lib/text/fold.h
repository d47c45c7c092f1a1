// Which bytes the name search takes as equal: those that tolower, in the process's current C
// locale, maps alike, and the two path separators with each other.
#ifndef VANTREL_TEXT_FOLD_H
#define VANTREL_TEXT_FOLD_H

namespace vantrel {

// Every byte's class: two bytes are equal for the search exactly when their classes are.
// exact is false when the locale's tolower cannot be put into classes like that (a lower case
// outside 0-255, or a byte besides the separators whose lower case is a separator's); the
// search then compares with tolower itself.
struct Fold {
  unsigned char cls[256];
  bool exact;
};

// The classes of the current locale.
void BuildFold(Fold* fold);

// The classes for lower[c], the lower case of each byte c as tolower gives it.
void BuildFoldFrom(const int lower[256], Fold* fold);

}  // namespace vantrel

#endif
