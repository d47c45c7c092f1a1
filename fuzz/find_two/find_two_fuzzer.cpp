// The library's FindTwoStringPositions against the reference: the same positions (a position
// not found keeps the preset, 0xAAAAAAAA and 0xBBBBBBBB or, with kZeroPresets, 0 as the rename
// presets them) and the same lines on stdout. The name is zero-terminated and, like the text,
// ends where an inaccessible page begins.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "western_locale.h"
#include "reference_search.h"
#include "package/name_search.h"
#include "../common/fuzz_target.h"
#include "../common/guarded_buffer.h"
#include "../common/search_input.h"
#include "capture.h"
#include "find_two_flags.h"

namespace {

void Fail(const char* what, unsigned int found, unsigned int expected) {
  fprintf(stderr, "FindTwoStringPositions: %s is 0x%08X, the reference gives 0x%08X\n", what, found,
          expected);
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantrel_fuzz::SearchInput input;
  if (!vantrel_fuzz::SplitSearchInput(data, size, &input)) return 0;
  static vantrel_fuzz::GuardedBuffer nameBuffer, textBuffer;
  static std::vector<char> terminated;
  terminated.assign(input.name, input.name + input.nameLen);
  terminated.push_back('\0');
  const char* name =
      vantrel_fuzz::PlaceBeforeGuard(&nameBuffer, terminated.data(), terminated.size());
  const char* text = vantrel_fuzz::PlaceBeforeGuard(&textBuffer, input.text, input.textLen);
  const unsigned int textLen = static_cast<unsigned int>(input.textLen);
  const bool zeros = (input.flags & vantrel_fuzz::kZeroPresets) != 0;
  const unsigned int preset1 = zeros ? 0 : 0xAAAAAAAAu, preset2 = zeros ? 0 : 0xBBBBBBBBu;

  const bool western =
      (input.flags & vantrel_fuzz::kWesternLocale) != 0 && vantrel_test::UseWesternLocale();
  unsigned int pos1 = preset1, pos2 = preset2;
  std::string printed;
  vantrel::FindNameEntries(name, text, textLen, &pos1, &pos2, vantrel::Collect(&printed));
  unsigned int expected1 = preset1, expected2 = preset2;
  std::string expectedPrinted;
  vantrel_reference::FindTwoStringPositions(name, text, textLen, &expected1, &expected2,
                                            &expectedPrinted);
  if (western) vantrel_test::UseDefaultLocale();

  if (pos1 != expected1) Fail("the first position", pos1, expected1);
  if (pos2 != expected2) Fail("the second position", pos2, expected2);
  if (printed != expectedPrinted) {
    fprintf(stderr, "FindTwoStringPositions printed \"%s\", the reference \"%s\"\n",
            printed.c_str(), expectedPrinted.c_str());
    abort();
  }
  return 0;
}
