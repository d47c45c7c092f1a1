// Locales for tests of case folding, which follows the process's current C locale.
#ifndef VANTREL_TESTKIT_WESTERN_LOCALE_H
#define VANTREL_TESTKIT_WESTERN_LOCALE_H

namespace vantrel_test {

// Switches the C locale to a single-byte Western one in which E-acute (0xC9) folds to 0xE9:
// Windows-1252 on Windows, ISO-8859-1 on Linux (built into the build tree, found through
// LOCPATH). False when no such locale is available; the locale is then unchanged.
bool UseWesternLocale();

// Back to the "C" locale every program starts in, which folds only A-Z.
void UseDefaultLocale();

}  // namespace vantrel_test

#endif
