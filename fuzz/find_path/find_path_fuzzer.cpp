// The library's FindPath against the plain per-byte reference search: the same result for every
// name and text, in the "C" locale and (flag kWesternLocale) in a single-byte Western one, where
// letters beyond ASCII fold as well. Name and text each end where an inaccessible page begins,
// so a search that reads one byte too far faults here.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

#include "western_locale.h"
#include "reference_search.h"
#include "text/search.h"
#include "../common/fuzz_target.h"
#include "../common/guarded_buffer.h"
#include "../common/search_input.h"

namespace {

void Compare(const char* name, int nameLen, const char* text, unsigned int textLen, bool western) {
  const unsigned int found = vantrel::FindPath(name, nameLen, text, textLen);
  const unsigned int expected = vantrel_reference::FindPath(name, nameLen, text, textLen);
  if (found == expected) return;
  fprintf(stderr, "FindPath(nameLen %d, textLen %u, %s locale) gave %u, the reference %u\n",
          nameLen, textLen, western ? "Western" : "C", found, expected);
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantrel_fuzz::SearchInput input;
  if (!vantrel_fuzz::SplitSearchInput(data, size, &input)) return 0;
  static vantrel_fuzz::GuardedBuffer nameBuffer, textBuffer;
  const char* name = vantrel_fuzz::PlaceBeforeGuard(&nameBuffer, input.name, input.nameLen);
  const char* text = vantrel_fuzz::PlaceBeforeGuard(&textBuffer, input.text, input.textLen);
  const int nameLen = static_cast<int>(input.nameLen);
  const unsigned int textLen = static_cast<unsigned int>(input.textLen);

  const bool western =
      (input.flags & vantrel_fuzz::kWesternLocale) != 0 && vantrel_test::UseWesternLocale();
  Compare(name, nameLen, text, textLen, western);
  if (nameLen == 0) {
    // No name at all: every length that is not positive finds nothing, without reading.
    Compare(name, -1, text, textLen, western);
    Compare(name, INT_MIN, text, textLen, western);
  }
  if (western) vantrel_test::UseDefaultLocale();
  return 0;
}
