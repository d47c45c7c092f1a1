// What a renamed package is made of, and the one place that makes it: the second package's words
// changed, then its bytes with each replacement's bytes in place of the range it replaces. Both
// ways of renaming plan an output this way (the seven exports' rename and the sets' rename by
// identity alike); the output goes to a caller's writer in slices or into a buffer.
#ifndef VANTREL_PACKAGE_OUTPUT_PLAN_H
#define VANTREL_PACKAGE_OUTPUT_PLAN_H

#include <stdint.h>

#include <string>
#include <vector>

namespace vantrel {

// One word of the second package changed before it is written: its 32-bit value plus `value`
// (wrapping around), or `value` stored in its 4 or 8 bytes.
struct WordChange {
  uint32_t at;
  uint8_t width;
  bool add;
  uint64_t value;
};

// The second package's bytes [start, end) give way to `bytes`.
struct Replacement {
  uint32_t start;
  uint32_t end;
  std::string bytes;
};

// The word changes are made in this order, each on the value the earlier ones left; the
// replacements are ascending and apart. A word that lies in a replaced range is replaced with it.
struct OutputPlan {
  std::vector<WordChange> words;
  std::vector<Replacement> replacements;
};

// Takes the output's next count bytes (count > 0); false stops the output (a write failed).
typedef bool (*OutputWriter)(void* context, const char* bytes, uint32_t count);

// Hands the output of plan, made from the second package data[0, size) (left as it is), to
// write in order, as slices of data and of the plan. False when write returned false (nothing
// more is handed to it) or when the plan does not fit the package (a word or a replacement
// outside it, replacements out of order), then before any slice.
bool ApplyOutputPlan(const char* data, uint32_t size, const OutputPlan& plan, OutputWriter write,
                     void* context);

// The same output in memory, in *out (its former contents dropped); false as above.
bool OutputPlanBytes(const char* data, uint32_t size, const OutputPlan& plan,
                     std::vector<char>* out);

}  // namespace vantrel

#endif
