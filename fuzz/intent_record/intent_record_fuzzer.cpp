// The intent record's text (io/intent_record.h) on any bytes, for a set chosen by the input.
// A text that parses is exactly what FormatRecord writes of its steps, names files of the set
// only, moves only temporaries of their own targets, and names as temporaries (TemporariesNamedIn)
// exactly the sources of its moves; no cut of it and no change of one of its bytes parses. Any
// text: the temporaries it names are temporaries of the set's files, each once. And steps carved
// from the input, formatted, parse back to the same steps exactly when every step is one a
// record can hold; the temporaries named in any cut of that record include every move whose
// source the cut holds whole.
//
// The input: a flags byte (bits 0-1 the set's stem, bit 2 the text's last line made right: its
// count, its length and its hash, so that changes to the steps reach the parser whole), a cut
// (16 bits, little-endian) and a change (a position, 16 bits, and a byte to XOR), then the text,
// which is also read as steps (see CarveSteps).
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "../common/fuzz_target.h"
#include "base/utf.h"
#include "io/intent_record.h"
#include "io/temp_name.h"
#include "io/temp_file.h"

namespace {

using vantrel::NativePath;
using vantrel::RecordStep;

const char* const kStems[4] = {"Hero", "Villain", "H", "Hero.x"};
const char* const kExtensions[8] = {".uasset", ".uexp",       ".ubulk", ".uptnl",
                                    ".umap",   ".uasset.bak", ".vset",  ". 9:Hero"};
constexpr size_t kLongestName = 4096;  // the longest name a record holds, in bytes

void Expect(bool holds, const std::string& what) {
  if (holds) return;
  fprintf(stderr, "intent record: %s\n", what.c_str());
  abort();
}

NativePath Native(const std::string& bytes) {
#if defined(_WIN32)
  const std::u16string units = vantrel::Utf16FromUtf8(bytes);
  return NativePath(units.begin(), units.end());
#else
  return bytes;
#endif
}

size_t Utf8Size(const NativePath& name) {
#if defined(_WIN32)
  return vantrel::Utf8FromUtf16(std::u16string(name.begin(), name.end())).size();
#else
  return name.size();
#endif
}

bool SameSteps(const std::vector<RecordStep>& a, const std::vector<RecordStep>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].from != b[i].from || a[i].to != b[i].to) return false;
  }
  return true;
}

// The sources of the moves, each once, in the order the steps name them.
std::vector<NativePath> Sources(const std::vector<RecordStep>& steps) {
  std::vector<NativePath> sources;
  for (const RecordStep& step : steps) {
    if (step.from.empty()) continue;
    bool seen = false;
    for (const NativePath& other : sources) seen = seen || other == step.from;
    if (!seen) sources.push_back(step.from);
  }
  return sources;
}

// A step a record can hold: its target a file of the set, a move's source a temporary of
// that very file, no name longer than a record takes.
bool Holdable(const RecordStep& step, const NativePath& stem) {
  if (!vantrel::NameOfSet(step.to, stem) || Utf8Size(step.to) > kLongestName) return false;
  if (step.from.empty()) return true;
  // A temporary of that very file, in the regular form or the shortened one of long names; not
  // of a file whose temporary would read as a shortened one.
  return Utf8Size(step.from) <= kLongestName && vantrel::IsTemporaryOf(step.from, step.to) &&
         !vantrel::ReadsAsShortened(step.to);
}

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// The text up to its last "end " line (or whole) with the last line that counts its steps (its
// lines after the first), its bytes and their hash.
std::string WithRightEnd(const std::string& text) {
  size_t body = text.rfind("\nend ");
  body = body == std::string::npos ? text.size() : body + 1;
  const std::string head = text.substr(0, body);
  size_t lines = 0;
  for (const char c : head) lines += c == '\n';
  char end[80];
  snprintf(end, sizeof end, "end %lu %lu %016llx\n",
           static_cast<unsigned long>(lines > 0 ? lines - 1 : 0),
           static_cast<unsigned long>(head.size()), static_cast<unsigned long long>(Fnv1a(head)));
  return head + end;
}

// Every temporary TemporariesNamedIn finds is a temporary of one of the set's files, once.
void CheckNamed(const std::vector<NativePath>& named, const NativePath& stem) {
  for (size_t i = 0; i < named.size(); ++i) {
    NativePath target;
    Expect(vantrel::NameOfSet(named[i], stem) && vantrel::IsTemporaryName(named[i], &target) &&
               vantrel::NameOfSet(target, stem),
           "TemporariesNamedIn names a file that is not a temporary of the set's");
    for (size_t k = 0; k < i; ++k) Expect(named[k] != named[i], "a temporary named twice");
  }
}

// A whole record of the set: what FormatRecord writes of its steps, its temporaries exactly
// its moves' sources, and no cut of it or change of one byte a record.
void CheckWhole(const std::string& text, const NativePath& stem,
                const std::vector<RecordStep>& steps, size_t cut, size_t at, uint8_t change) {
  for (const RecordStep& step : steps) {
    Expect(Holdable(step, stem),
           "a parsed step that names a file outside the set, or moves "
           "what is not a temporary of its target");
  }
  std::string formatted;
  Expect(vantrel::FormatRecord(steps, &formatted), "the parsed steps cannot be formatted");
  Expect(formatted == text, "the text parsed is not what FormatRecord writes of its steps");
  const std::vector<NativePath> named = vantrel::TemporariesNamedIn(text, stem);
  Expect(named == Sources(steps),
         "TemporariesNamedIn of a whole record is not the sources of its moves");
  std::vector<RecordStep> other;
  Expect(!vantrel::ParseRecord(text.substr(0, cut % text.size()), stem, &other),
         "a record cut short parses");
  std::string changed = text;
  changed[at % text.size()] = static_cast<char>(changed[at % text.size()] ^ (change | 1));
  Expect(!vantrel::ParseRecord(changed, stem, &other), "a record with a byte changed parses");
}

// Steps read from the input's bytes: a byte for each step (bit 0 a move; bits 1-3 the target
// one of the set's names, stem and kExtensions[bits - 1], or, 0, a name of the bytes that
// follow, as many as the next byte says modulo 40; bit 4 for a move: the source a name of
// bytes, else the target's temporary ".<p>-<t>-<n>.vtmp", its numbers the next three bytes).
std::vector<RecordStep> CarveSteps(const std::string& bytes, const std::string& stem) {
  std::vector<RecordStep> steps;
  size_t at = 0;
  const auto next = [&]() -> unsigned { return at < bytes.size() ? uint8_t(bytes[at++]) : 0; };
  const auto raw = [&]() {
    const size_t length = next() % 40;
    const std::string name = bytes.substr(at < bytes.size() ? at : bytes.size(), length);
    at += length;
    return name;
  };
  while (at < bytes.size() && steps.size() < 16) {
    const unsigned kind = next();
    const unsigned which = kind >> 1 & 7;
    const std::string to = which == 0 ? raw() : stem + kExtensions[which - 1];
    std::string from;
    if (kind & 1) {
      if (kind & 0x10) {
        from = raw();
      } else {
        const unsigned p = next(), t = next(), n = next();
        from = to + "." + std::to_string(p) + "-" + std::to_string(t) + "-" + std::to_string(n) +
               ".vtmp";
        NativePath target;
        Expect(vantrel::IsTemporaryName(Native(from), &target) == (p != 0 && !to.empty()),
               "IsTemporaryName misjudges " + from);
      }
    }
    if (which != 0) {
      Expect(vantrel::NameOfSet(Native(to), Native(stem)), "NameOfSet refuses " + to);
    }
    steps.push_back({Native(from), Native(to)});
  }
  return steps;
}

// Carved steps formatted parse back to themselves exactly when each can be held; every move
// whose source a cut of their record holds whole is among the temporaries named in the cut.
void CheckCarved(const std::string& bytes, const std::string& stemText, size_t cut) {
  const NativePath stem = Native(stemText);
  const std::vector<RecordStep> steps = CarveSteps(bytes, stemText);
  std::string text;
  if (!vantrel::FormatRecord(steps, &text)) return;  // Windows: a lone surrogate
  bool holdable = true;
  for (const RecordStep& step : steps) holdable = holdable && Holdable(step, stem);
  std::vector<RecordStep> parsed;
  const bool whole = vantrel::ParseRecord(text, stem, &parsed);
  Expect(whole == holdable, whole ? "a record of steps it cannot hold parses"
                                  : "a record of steps it can hold does not parse");
  if (!whole) return;
  Expect(SameSteps(parsed, steps), "a record parses to other steps than it was written of");
  const std::string part = text.substr(0, cut % (text.size() + 1));
  const std::vector<NativePath> named = vantrel::TemporariesNamedIn(part, stem);
  CheckNamed(named, stem);
  // Where each move's source field ends: "move <length>:<source>" from the step's line start.
  size_t lineStart = sizeof("vantrel set 1\n") - 1;
  for (const RecordStep& step : steps) {
    std::string line;
    std::vector<RecordStep> one{step};
    vantrel::FormatRecord(one, &line);
    // The step's line ends where the record's last line begins: a name may hold a newline.
    const size_t lineSize = line.rfind("\nend ") + 1 - (sizeof("vantrel set 1\n") - 1);
    if (!step.from.empty()) {
      const size_t sourceEnd =
          lineStart + 5 + std::to_string(Utf8Size(step.from)).size() + 1 + Utf8Size(step.from);
      bool found = false;
      for (const NativePath& name : named) found = found || name == step.from;
      Expect(sourceEnd > part.size() || found,
             "a move's source that the cut record holds whole is not named");
    }
    lineStart += lineSize;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const uint8_t flags = data[0];
  const size_t cut = data[1] | size_t{data[2]} << 8;
  const size_t at = data[3] | size_t{data[4]} << 8;
  const uint8_t change = data[5];
  const std::string input(reinterpret_cast<const char*>(data) + 6, size - 6);
  const std::string stemText = kStems[flags & 3];
  const NativePath stem = Native(stemText);
  const std::string text = flags & 4 ? WithRightEnd(input) : input;

  std::vector<RecordStep> steps;
  const bool whole = vantrel::ParseRecord(text, stem, &steps);
  std::vector<RecordStep> again;
  Expect(vantrel::ParseRecord(text, stem, &again) == whole && SameSteps(steps, again),
         "two readings differ");
  const std::vector<NativePath> named = vantrel::TemporariesNamedIn(text, stem);
  CheckNamed(named, stem);
  Expect(named == vantrel::TemporariesNamedIn(text, stem), "two searches differ");
  if (whole) CheckWhole(text, stem, steps, cut, at, change);

  CheckCarved(input, stemText, cut);
  return 0;
}
