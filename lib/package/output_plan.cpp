#include "package/output_plan.h"

#include <stddef.h>
#include <string.h>

#include <algorithm>
#include <utility>

#include "package/little_endian.h"

namespace vantrel {

namespace {

// Changed words closer together than this share one run of the copy, so that a header's worth
// of offset fields goes out as one slice rather than as many small ones.
const uint32_t kRunJoinGap = 4096;

// A range of the second package whose bytes come from the copy (from its byte `at` on), where
// the word changes were made.
struct Run {
  uint32_t start;
  uint32_t end;
  size_t at;
};

// The second package with its words changed, as the ranges that differ from it.
struct ChangedWords {
  std::vector<Run> runs;  // ascending, apart
  std::vector<char> copy;
};

bool PlanFits(uint32_t size, const OutputPlan& plan) {
  for (const WordChange& w : plan.words) {
    if (w.width != 4 && !(w.width == 8 && !w.add)) return false;
    if (static_cast<uint64_t>(w.at) + w.width > size) return false;
  }
  uint32_t from = 0;
  for (const Replacement& r : plan.replacements) {
    if (r.start < from || r.end < r.start || r.end > size || r.bytes.size() > UINT32_MAX) {
      return false;
    }
    from = r.end;
  }
  return true;
}

// Copies the bytes of every changed word (with whatever lies between words close together)
// and makes the changes there, in the plan's order: a word that overlaps an earlier one changes
// the value that one left.
ChangedWords ChangeWords(const char* data, const OutputPlan& plan) {
  std::vector<std::pair<uint32_t, uint32_t>> spans;
  spans.reserve(plan.words.size());
  for (const WordChange& w : plan.words) spans.emplace_back(w.at, w.at + w.width);
  std::sort(spans.begin(), spans.end());
  ChangedWords changed;
  for (const std::pair<uint32_t, uint32_t>& s : spans) {
    if (!changed.runs.empty() && static_cast<uint64_t>(s.first) <=
                                     static_cast<uint64_t>(changed.runs.back().end) + kRunJoinGap) {
      changed.runs.back().end = std::max(changed.runs.back().end, s.second);
    } else {
      changed.runs.push_back(Run{s.first, s.second, 0});
    }
  }
  size_t total = 0;
  for (Run& r : changed.runs) {
    r.at = total;
    total += r.end - r.start;
  }
  changed.copy.resize(total);
  for (const Run& r : changed.runs) {
    memcpy(changed.copy.data() + r.at, data + r.start, r.end - r.start);
  }
  for (const WordChange& w : plan.words) {
    // The run that holds the word: the last one starting at or before it.
    const std::vector<Run>::const_iterator run =
        std::upper_bound(changed.runs.begin(), changed.runs.end(), w.at,
                         [](uint32_t at, const Run& r) { return at < r.start; }) -
        1;
    unsigned char* bytes =
        reinterpret_cast<unsigned char*>(changed.copy.data() + run->at + (w.at - run->start));
    if (w.add) {
      StoreU32(bytes, LoadU32(bytes) + static_cast<uint32_t>(w.value));
    } else if (w.width == 4) {
      StoreU32(bytes, static_cast<uint32_t>(w.value));
    } else {
      StoreU64(bytes, w.value);
    }
  }
  return changed;
}

bool Slice(OutputWriter write, void* context, const char* bytes, uint32_t count) {
  return count == 0 || write(context, bytes, count);
}

// Hands the changed package's bytes [from, to) to write: the package's own, and the copy's
// where words changed.
bool WriteChanged(const char* data, const ChangedWords& changed, uint32_t from, uint32_t to,
                  OutputWriter write, void* context) {
  std::vector<Run>::const_iterator run =
      std::upper_bound(changed.runs.begin(), changed.runs.end(), from,
                       [](uint32_t at, const Run& r) { return at < r.end; });
  uint32_t at = from;
  for (; run != changed.runs.end() && run->start < to; ++run) {
    if (run->start > at) {
      if (!Slice(write, context, data + at, run->start - at)) return false;
      at = run->start;
    }
    const uint32_t stop = std::min(run->end, to);
    if (!Slice(write, context, changed.copy.data() + run->at + (at - run->start), stop - at)) {
      return false;
    }
    at = stop;
  }
  return Slice(write, context, data + at, to - at);
}

// The writer of OutputPlanBytes: the bytes go into a buffer of the output's size.
struct Buffer {
  char* next;
  char* end;
};

bool Append(void* context, const char* bytes, uint32_t count) {
  Buffer* buffer = static_cast<Buffer*>(context);
  if (count > static_cast<size_t>(buffer->end - buffer->next)) return false;
  memcpy(buffer->next, bytes, count);
  buffer->next += count;
  return true;
}

}  // namespace

bool ApplyOutputPlan(const char* data, uint32_t size, const OutputPlan& plan, OutputWriter write,
                     void* context) {
  if (!PlanFits(size, plan)) return false;
  const ChangedWords changed = ChangeWords(data, plan);
  uint32_t from = 0;
  for (const Replacement& r : plan.replacements) {
    if (!WriteChanged(data, changed, from, r.start, write, context) ||
        !Slice(write, context, r.bytes.data(), static_cast<uint32_t>(r.bytes.size()))) {
      return false;
    }
    from = r.end;
  }
  return WriteChanged(data, changed, from, size, write, context);
}

bool OutputPlanBytes(const char* data, uint32_t size, const OutputPlan& plan,
                     std::vector<char>* out) {
  out->clear();
  if (!PlanFits(size, plan)) return false;
  int64_t total = size;
  for (const Replacement& r : plan.replacements) {
    total += static_cast<int64_t>(r.bytes.size()) - (static_cast<int64_t>(r.end) - r.start);
  }
  out->resize(static_cast<size_t>(total));
  Buffer buffer{out->data(), out->data() + out->size()};
  if (!ApplyOutputPlan(data, size, plan, Append, &buffer) || buffer.next != buffer.end) {
    out->clear();
    return false;
  }
  return true;
}

}  // namespace vantrel
