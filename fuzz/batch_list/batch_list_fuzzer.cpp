// The program's batch list parser (tools/batch_list.h) on any bytes: the same list twice, every
// line it returns three fields of well-formed UTF-8 without a TAB, a line end or a zero, line
// numbers and error numbers in order, apart and within the input's lines, each error naming its
// line; in a list read as UTF-8, every line that is neither blank nor a comment either run or an
// error, and each field taken from its own line. Then the lines it returned, written back out in
// the encodings it reads (UTF-8 with and without its byte order mark, UTF-16 LE and BE: two of
// them for each input, as its size chooses), quoted always or only where a field needs it, with
// LF or CR LF, and blank lines and comments where the input's other lines stood: each such list
// must parse to the very same lines, no error.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "../common/fuzz_target.h"
#include "tools/batch_list.h"

namespace {

using vantrel_cli::BatchLine;
using vantrel_cli::BatchList;

const char kName[] = "LIST";

void Expect(bool holds, const std::string& what) {
  if (holds) return;
  fprintf(stderr, "ParseBatchList: %s\n", what.c_str());
  abort();
}

bool SameLine(const BatchLine& a, const BatchLine& b) {
  return a.number == b.number && a.identity == b.identity && a.content == b.content &&
         a.output == b.output;
}

bool SameLines(const std::vector<BatchLine>& a, const std::vector<BatchLine>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!SameLine(a[i], b[i])) return false;
  }
  return true;
}

bool SameList(const BatchList& a, const BatchList& b) {
  if (!SameLines(a.lines, b.lines) || a.errors.size() != b.errors.size()) return false;
  for (size_t i = 0; i < a.errors.size(); ++i) {
    if (a.errors[i].number != b.errors[i].number || a.errors[i].text != b.errors[i].text) {
      return false;
    }
  }
  return true;
}

// Well-formed UTF-8: no overlong form, no surrogate, nothing past U+10FFFF, nothing cut.
bool IsUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    unsigned code;
    size_t length;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      code = lead & 0x1F;
      length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      code = lead & 0x0F;
      length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
      code = lead & 0x07;
      length = 4;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    const unsigned least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// The code points of well-formed UTF-8.
std::vector<unsigned> CodePoints(const std::string& text) {
  std::vector<unsigned> codes;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    codes.push_back(code);
    i += length;
  }
  return codes;
}

void AppendUnit(unsigned unit, bool bigEndian, std::string* out) {
  const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
  out->push_back(bigEndian ? high : low);
  out->push_back(bigEndian ? low : high);
}

std::string ToUtf16(const std::string& text, bool bigEndian) {
  std::string out;
  AppendUnit(0xFEFF, bigEndian, &out);
  for (const unsigned code : CodePoints(text)) {
    if (code < 0x10000) {
      AppendUnit(code, bigEndian, &out);
    } else {
      AppendUnit(0xD800 + ((code - 0x10000) >> 10), bigEndian, &out);
      AppendUnit(0xDC00 + ((code - 0x10000) & 0x3FF), bigEndian, &out);
    }
  }
  return out;
}

// A field as a list holds it: in quotes always, or only where the rules need them (a field
// that starts with a quote, a space, a '#' or a byte order mark, or ends in a space).
std::string Field(const std::string& field, bool alwaysQuoted) {
  const bool needed = field.front() == '"' || field.front() == ' ' || field.front() == '#' ||
                      field.back() == ' ' || field.compare(0, 3, "\xEF\xBB\xBF") == 0;
  return alwaysQuoted || needed ? "\"" + field + "\"" : field;
}

// The lines written back as UTF-8 text: each at its own number, a blank line or a comment at
// every other number up to the last.
std::string WriteBack(const std::vector<BatchLine>& lines, bool alwaysQuoted, bool crlf) {
  const char* const fillers[] = {"", " \t ", "# a comment", "\t#"};
  const std::string end = crlf ? "\r\n" : "\n";
  std::string text;
  int number = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const BatchLine& line = lines[i];
    while (++number < line.number) text += fillers[number % 4] + end;
    text += Field(line.identity, alwaysQuoted) + "\t" + Field(line.content, alwaysQuoted) + "\t" +
            Field(line.output, alwaysQuoted);
    // The last line with or without its end.
    if (i + 1 < lines.size() || number % 2 == 0) text += end;
  }
  return text;
}

// The input's lines as UTF-8 text, when it is read so (no UTF-16 byte order mark, and on
// Windows, where a list without a mark that is not UTF-8 is read in the ANSI code page, a mark
// or UTF-8 text): split at LF, a CR before it dropped.
bool RawUtf8Lines(const std::string& bytes, std::vector<std::string>* lines) {
  if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) return false;
  const bool marked = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  const std::string text = marked ? bytes.substr(3) : bytes;
#if defined(_WIN32)
  if (!marked && !IsUtf8(text)) return false;
#endif
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(line);
    start = end + 1;
  }
  return true;
}

bool BlankOrComment(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos || line[first] == '#';
}

void CheckList(const std::string& bytes, const BatchList& list) {
  size_t newlines = 0;
  for (const char c : bytes) newlines += c == '\n';
  const int most = static_cast<int>(newlines) + 1;  // no list has more lines than this

  int previous = 0;
  for (const BatchLine& line : list.lines) {
    Expect(line.number > previous && line.number <= most,
           "line number " + std::to_string(line.number) + " out of order or past the input");
    previous = line.number;
    for (const std::string* field : {&line.identity, &line.content, &line.output}) {
      Expect(!field->empty(), "an empty field on line " + std::to_string(line.number));
      Expect(IsUtf8(*field), "a field that is not UTF-8 on line " + std::to_string(line.number));
      Expect(field->find_first_of(std::string("\t\n\r\0", 4)) == std::string::npos,
             "a TAB, line end or zero in a field on line " + std::to_string(line.number));
    }
  }
  previous = 0;
  size_t next = 0;  // the first line not before this error
  for (const vantrel_cli::BatchListError& error : list.errors) {
    Expect(error.number > previous && error.number <= most,
           "error number " + std::to_string(error.number) + " out of order or past the input");
    previous = error.number;
    const std::string prefix = std::string(kName) + ":" + std::to_string(error.number) + ": ";
    Expect(error.text.size() > prefix.size() && error.text.compare(0, prefix.size(), prefix) == 0,
           "error text \"" + error.text + "\" does not name its line");
    while (next < list.lines.size() && list.lines[next].number < error.number) ++next;
    Expect(next == list.lines.size() || list.lines[next].number != error.number,
           "line " + std::to_string(error.number) + " both run and an error");
  }

  std::vector<std::string> raw;
  if (!RawUtf8Lines(bytes, &raw)) return;
  size_t line = 0, error = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const bool run = line < list.lines.size() && list.lines[line].number == number;
    const bool failed = error < list.errors.size() && list.errors[error].number == number;
    Expect(run || failed || BlankOrComment(raw[i]),
           "line " + std::to_string(number) + " neither run, an error, blank nor a comment");
    Expect(!(run || failed) || !BlankOrComment(raw[i]),
           "blank line or comment " + std::to_string(number) + " taken as a line");
    if (run) {
      const BatchLine& l = list.lines[line++];
      size_t at = 0;
      for (const std::string* field : {&l.identity, &l.content, &l.output}) {
        at = raw[i].find(*field, at);
        Expect(at != std::string::npos,
               "a field that line " + std::to_string(number) + " does not hold");
        at += field->size();
      }
    }
    if (failed) ++error;
  }
  Expect(line == list.lines.size() && error == list.errors.size(), "lines past the input's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const BatchList list = vantrel_cli::ParseBatchList(kName, bytes);
  Expect(SameList(list, vantrel_cli::ParseBatchList(kName, bytes)), "two readings differ");
  CheckList(bytes, list);

  // One way of writing the lines back for each input, in two of the four encodings (its size
  // chooses), so that each input costs four parses, not eleven: the fuzzer's inputs cover them.
  const bool alwaysQuoted = size % 2 == 1, crlf = size / 2 % 2 == 1, other = size / 4 % 2 == 1;
  const std::string text = WriteBack(list.lines, alwaysQuoted, crlf);
  const std::string kinds[] = {"UTF-8", "UTF-16 LE", "UTF-8 with its byte order mark", "UTF-16 BE"};
  const std::string lists[] = {other ? "\xEF\xBB\xBF" + text : text, ToUtf16(text, other)};
  for (int k = 0; k < 2; ++k) {
    const BatchList again = vantrel_cli::ParseBatchList(kName, lists[k]);
    const std::string how =
        kinds[k + (other ? 2 : 0)] + (alwaysQuoted ? ", quoted" : "") + (crlf ? ", CR LF" : "");
    Expect(again.errors.empty(), "the lines written back (" + how + ") have errors: " +
                                     (again.errors.empty() ? "" : again.errors[0].text));
    Expect(SameLines(again.lines, list.lines),
           "the lines written back (" + how + ") read otherwise");
  }
  return 0;
}
