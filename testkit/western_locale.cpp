#include "western_locale.h"

#include <ctype.h>
#include <locale.h>

namespace vantrel_test {

bool UseWesternLocale() {
#if defined(_WIN32)
  const char* names[] = {".1252", "English_United States.1252"};
#else
  const char* names[] = {"en_US.ISO-8859-1", "en_US.iso88591"};
#endif
  // Through a volatile, so that the compiler cannot fold tolower of a constant in the "C" locale.
  volatile int eAcute = 0xC9;
  for (const char* name : names) {
    if (setlocale(LC_ALL, name) != nullptr && tolower(eAcute) == 0xE9) return true;
  }
  setlocale(LC_ALL, "C");
  return false;
}

void UseDefaultLocale() { setlocale(LC_ALL, "C"); }

}  // namespace vantrel_test
