#include "io/intent_record.h"

#include "base/utf.h"
#include "io/temp_file.h"

namespace vantrel {

namespace {

const char kRecordHeader[] = "vantrel set 1\n";
constexpr size_t kMaxNameBytes = 4096;

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// A name as the record holds it: UTF-8 (on Windows converted from UTF-16; false for a name
// with a lone surrogate, which UTF-8 cannot carry).
bool RecordBytes(const NativePath& name, std::string* bytes) {
#if defined(_WIN32)
  const std::u16string units(name.begin(), name.end());
  *bytes = Utf8FromUtf16(units);
  return Utf16FromUtf8(*bytes) == units;
#else
  *bytes = name;
  return true;
#endif
}

bool NameFromRecord(const std::string& bytes, NativePath* name) {
#if defined(_WIN32)
  const std::u16string units = Utf16FromUtf8(bytes);
  if (Utf8FromUtf16(units) != bytes) return false;
  name->assign(units.begin(), units.end());
#else
  *name = bytes;
#endif
  return true;
}

// A character that a plain name cannot hold: a separator, a drive's colon (Windows), a 0.
bool NotInName(NativeChar c) {
#if defined(_WIN32)
  if (c == ':') return true;
#endif
  return IsSeparator(c) || c == 0;
}

// A name in the folder: no folder part, not "." or "..".
bool PlainName(const NativePath& name) {
  if (name.empty() || name == Append(NativePath(), ".") || name == Append(NativePath(), "..")) {
    return false;
  }
  for (const NativeChar c : name) {
    if (NotInName(c)) return false;
  }
  return true;
}

void AppendName(const NativePath& name, std::string* text) {
  std::string bytes;
  RecordBytes(name, &bytes);
  *text += std::to_string(bytes.size());
  *text += ':';
  *text += bytes;
}

// Reads a record's text from the start, moving past what it reads.
class RecordReader {
 public:
  explicit RecordReader(const std::string& text, size_t at = 0) : text_(text), at_(at) {}

  bool Literal(const char* literal) {
    size_t at = at_;
    for (; *literal != 0; ++literal, ++at) {
      if (at >= text_.size() || text_[at] != *literal) return false;
    }
    at_ = at;
    return true;
  }
  // Decimal digits as FormatRecord writes them: no 0 in front of another digit, so that a text
  // that reads is exactly the text its steps are written as.
  bool Number(uint64_t* value, uint64_t limit) {
    if (at_ + 1 < text_.size() && text_[at_] == '0' && text_[at_ + 1] >= '0' &&
        text_[at_ + 1] <= '9') {
      return false;
    }
    size_t at = at_;
    uint64_t number = 0;
    while (at < text_.size() && text_[at] >= '0' && text_[at] <= '9' && at - at_ < 18) {
      number = number * 10 + static_cast<uint64_t>(text_[at] - '0');
      ++at;
    }
    if (at == at_ || number > limit) return false;
    at_ = at;
    *value = number;
    return true;
  }
  bool Hex(uint64_t* value) {
    uint64_t number = 0;
    for (int i = 0; i < 16; ++i, ++at_) {
      if (at_ >= text_.size()) return false;
      const char c = text_[at_];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) return false;
      number = number << 4 | static_cast<uint64_t>(digit);
    }
    *value = number;
    return true;
  }
  // A name of the set's files; with temporary, also a temporary's name, which may not start
  // with the stem (temp_name.h: a shortened one), for the caller to tell whose it is.
  bool Name(const NativePath& stem, NativePath* name, bool temporary = false) {
    uint64_t length = 0;
    if (!Number(&length, kMaxNameBytes) || !Literal(":") || text_.size() - at_ < length) {
      return false;
    }
    const std::string bytes = text_.substr(at_, static_cast<size_t>(length));
    at_ += static_cast<size_t>(length);
    return NameFromRecord(bytes, name) &&
           (NameOfSet(*name, stem) ||
            (temporary && PlainName(*name) && IsTemporaryName(*name, nullptr)));
  }
  size_t at() const { return at_; }
  bool AtEnd() const { return at_ == text_.size(); }

 private:
  const std::string& text_;
  size_t at_ = 0;
};

// Whether name, which reader has just read, is a temporary of one of the set's files: a regular
// one's target is a name of the set; a shortened one, which cannot say its target, is one of a
// file of the set (temp_file.h), the name that follows it (a move's target) tried too when it
// can be read.
bool TemporaryOfSet(const NativePath& name, RecordReader reader, const NativePath& stem) {
  NativePath target;
  if (!IsTemporaryName(name, &target)) return false;
  if (!target.empty()) return NameOfSet(target, stem);
  std::vector<NativePath> following(1);
  if (!reader.Literal(" ") || !reader.Name(stem, &following[0])) following.clear();
  return IsTemporaryOfSet(name, stem, following);
}

}  // namespace

bool NameOfSet(const NativePath& name, const NativePath& stem) {
  if (!PlainName(name)) return false;
  if (name.size() == stem.size()) return SameFileName(name, stem);
  return name.size() > stem.size() && name[stem.size()] == '.' &&
         SameFileName(name.substr(0, stem.size()), stem);
}

bool FormatRecord(const std::vector<RecordStep>& steps, std::string* text) {
  *text = kRecordHeader;
  for (const RecordStep& step : steps) {
    std::string ignored;
    if (!RecordBytes(step.from, &ignored) || !RecordBytes(step.to, &ignored)) return false;
    if (step.from.empty()) {
      *text += "remove ";
    } else {
      *text += "move ";
      AppendName(step.from, text);
      *text += ' ';
    }
    AppendName(step.to, text);
    *text += '\n';
  }
  const uint64_t hash = Fnv1a(*text);
  std::string end =
      "end " + std::to_string(steps.size()) + " " + std::to_string(text->size()) + " ";
  for (int shift = 60; shift >= 0; shift -= 4) end += "0123456789abcdef"[hash >> shift & 15];
  *text += end + "\n";
  return true;
}

bool ParseRecord(const std::string& text, const NativePath& stem, std::vector<RecordStep>* steps) {
  RecordReader reader(text);
  if (!reader.Literal(kRecordHeader)) return false;
  steps->clear();
  while (!reader.Literal("end ")) {
    RecordStep step;
    if (reader.Literal("move ")) {
      // A target whose temporary reads as a shortened one is not held: a record cut before
      // that target could not tell the temporary for the set's (the set's writers name no file
      // so).
      if (!reader.Name(stem, &step.from, true) || !reader.Literal(" ") ||
          !reader.Name(stem, &step.to) || !IsTemporaryOf(step.from, step.to) ||
          ReadsAsShortened(step.to)) {
        return false;
      }
    } else if (!reader.Literal("remove ") || !reader.Name(stem, &step.to)) {
      return false;
    }
    if (!reader.Literal("\n")) return false;
    steps->push_back(step);
  }
  const size_t hashed = reader.at() - 4;
  uint64_t count = 0, bytes = 0, hash = 0;
  return reader.Number(&count, kMaxRecordBytes) && reader.Literal(" ") &&
         reader.Number(&bytes, kMaxRecordBytes) && reader.Literal(" ") && reader.Hex(&hash) &&
         reader.Literal("\n") && reader.AtEnd() && count == steps->size() && bytes == hashed &&
         hash == Fnv1a(text.substr(0, hashed));
}

bool FirstMoveOf(const std::string& text, const NativePath& stem, NativePath* temporary) {
  RecordReader reader(text);
  return reader.Literal(kRecordHeader) && reader.Literal("move ") &&
         reader.Name(stem, temporary, true) && TemporaryOfSet(*temporary, reader, stem);
}

std::vector<NativePath> TemporariesNamedIn(const std::string& text, const NativePath& stem) {
  std::vector<NativePath> found;
  const auto add = [&](const NativePath& name) {
    bool seen = false;
    for (const NativePath& other : found) seen = seen || other == name;
    if (!seen) found.push_back(name);
  };
  // A whole record names its moves' sources; a name of its own may hold what reads as a field
  // ("remove 31:Hero.x 22:Hero.uexp.7-8-9.vtmp"), which the search below would take for one.
  std::vector<RecordStep> steps;
  if (ParseRecord(text, stem, &steps)) {
    for (const RecordStep& step : steps) {
      if (!step.from.empty()) add(step.from);
    }
    return found;
  }
  for (size_t at = 0; at < text.size(); ++at) {
    // A field starts with its length's first digit, right after a space (or the start).
    if (text[at] < '0' || text[at] > '9' || (at > 0 && text[at - 1] != ' ')) continue;
    RecordReader reader(text, at);
    NativePath name;
    if (reader.Name(stem, &name, true) && TemporaryOfSet(name, reader, stem)) add(name);
  }
  return found;
}

}  // namespace vantrel
