#include "batch_list.h"

#include <stdint.h>
#include <stdio.h>

#include "base/utf.h"
#include "base/text.h"
#include "io/file_ops.h"
#include "io/native_path.h"
#include "sets/package_set.h"

#if defined(_WIN32)
#include <windows.h>

#include "unicode.h"
#endif

namespace vantrel_cli {

namespace {

// One line of the list in UTF-8, without its line end. When the line is not text in the list's
// encoding, why says so and text holds what could be read of it (enough to see a comment).
struct TextLine {
  std::string text;
  std::string why;
};

using vantrel::Hex;

void AppendUtf8(unsigned code, std::string* out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// The lines of 8-bit text, split at LF, each without its LF and a CR before it.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::vector<TextLine> Utf8Lines(const std::string& text) {
  std::vector<TextLine> lines;
  for (std::string& line : SplitLines(text)) {
    const size_t bad = vantrel::FirstNonUtf8(line);
    std::string why;
    if (bad != std::string::npos) {
      why = "the line is not UTF-8 text (" + Hex(static_cast<unsigned char>(line[bad]), 2) +
            " at byte " + std::to_string(bad + 1) + "); save the list as UTF-8";
    }
    lines.push_back({std::move(line), std::move(why)});
  }
  return lines;
}

#if defined(_WIN32)
// Each line from the ANSI code page. Its lead and trail bytes never take the values of LF, CR,
// TAB, space, '"' or '#', so the lines split and their comments show before the conversion.
std::vector<TextLine> AnsiLines(const std::string& text) {
  std::vector<TextLine> lines;
  for (std::string& line : SplitLines(text)) {
    if (line.empty()) {
      lines.push_back({std::string(), std::string()});
      continue;
    }
    const int size = static_cast<int>(line.size());
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, line.data(), size, nullptr, 0);
    if (n <= 0) {
      lines.push_back({std::move(line), "the line is not text in the ANSI code page (" +
                                            std::to_string(GetACP()) +
                                            "); save the list as UTF-8"});
      continue;
    }
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, line.data(), size, &wide[0], n);
    lines.push_back({WideToUtf8(wide), std::string()});
  }
  return lines;
}
#endif

// The lines of UTF-16 text (big-endian or little-endian units from start on) in UTF-8.
std::vector<TextLine> Utf16Lines(const std::string& bytes, size_t start, bool bigEndian) {
  std::vector<TextLine> lines(1);
  const auto unit = [&](size_t i) {
    const unsigned a = static_cast<unsigned char>(bytes[i]);
    const unsigned b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8) | b : (b << 8) | a;
  };
  size_t i = start;
  for (; i + 1 < bytes.size(); i += 2) {
    unsigned code = unit(i);
    TextLine& line = lines.back();
    if (code == '\n') {
      if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
      lines.emplace_back();
      continue;
    }
    if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
        unit(i + 2) <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      if (line.why.empty()) {
        line.why = "the line is not UTF-16 text (a lone surrogate, " + Hex(code, 4) + ")";
      }
      code = 0xFFFD;
    }
    AppendUtf8(code, &line.text);
  }
  if (i < bytes.size()) {
    lines.back().text += "\xEF\xBF\xBD";
    lines.back().why = "the list ends in half a UTF-16 character";
  }
  std::string& last = lines.back().text;
  if (!last.empty() && last.back() == '\r') last.pop_back();
  if (last.empty()) lines.pop_back();
  return lines;
}

// The list's lines in UTF-8, its encoding told by its byte order mark or its bytes.
std::vector<TextLine> TextLines(const std::string& bytes) {
  if (bytes.compare(0, 2, "\xFF\xFE") == 0) return Utf16Lines(bytes, 2, false);
  if (bytes.compare(0, 2, "\xFE\xFF") == 0) return Utf16Lines(bytes, 2, true);
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return Utf8Lines(bytes.substr(3));
#if defined(_WIN32)
  if (vantrel::FirstNonUtf8(bytes) != std::string::npos) return AnsiLines(bytes);
#endif
  return Utf8Lines(bytes);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The field without its trailing spaces and its quotes; false when it opens a quote that it
// does not close.
bool CleanField(std::string* field) {
  while (!field->empty() && field->back() == ' ') field->pop_back();
  if (field->empty() || field->front() != '"') return true;
  if (field->size() < 2 || field->back() != '"') return false;
  *field = field->substr(1, field->size() - 2);
  return true;
}

// One line that is neither blank nor a comment: its three fields, or why it cannot run.
std::string ReadFields(std::string line, bool fromUtf16, std::vector<std::string>* fields) {
  if (line.find('\0') != std::string::npos) {
    return fromUtf16 ? "a zero character in the line"
                     : "a zero byte in the line (a UTF-16 list needs its byte order mark)";
  }
  if (line.find('\r') != std::string::npos) {
    return "a carriage return inside the line (lines end in LF or CR LF)";
  }
  while (!line.empty() && IsBlank(line.back())) line.pop_back();
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields->push_back(
        line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  if (fields->size() != 3) {
    return "expected FIRST<TAB>SECOND<TAB>OUTPUT, found " + std::to_string(fields->size()) +
           " field" + (fields->size() == 1 ? " (no TAB in the line)" : "s");
  }
  for (size_t k = 0; k < fields->size(); ++k) {
    if (!CleanField(&(*fields)[k])) {
      return "field " + std::to_string(k + 1) + " opens a quote that it does not close";
    }
  }
  for (const std::string& field : *fields) {
    if (field.empty()) return "an empty path";
  }
  return std::string();
}

}  // namespace

BatchList ParseBatchList(const std::string& name, const std::string& bytes) {
  const bool utf16 = bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0;
  BatchList list;
  int number = 0;
  for (const TextLine& line : TextLines(bytes)) {
    ++number;
    const size_t first = line.text.find_first_not_of(" \t");
    if (first == std::string::npos || line.text[first] == '#') continue;
    std::vector<std::string> fields;
    const std::string why = line.why.empty() ? ReadFields(line.text, utf16, &fields) : line.why;
    if (!why.empty()) {
      list.errors.push_back({number, name + ":" + std::to_string(number) + ": " + why});
      continue;
    }
    list.lines.push_back({number, fields[0], fields[1], fields[2]});
  }
  return list;
}

bool ReadBatchListFile(const std::string& path, BatchList* list, std::string* error) {
  vantrel::NativePath native;
  std::string reason;
  std::vector<char> bytes;
  if (!vantrel::NativeFromUtf8(path, &native)) {
    reason = "not a path";
  } else {
    vantrel::IoFailure failure;
    switch (vantrel::KindOf(native)) {
      case vantrel::FileKind::kFolder: reason = "it is a folder"; break;
      case vantrel::FileKind::kOther: reason = "not a regular file"; break;
      case vantrel::FileKind::kMissing:
      case vantrel::FileKind::kRegular:
        if (!vantrel::ReadRegularFile(native, UINT64_MAX, &bytes, &failure)) reason = failure.why;
        break;
    }
  }
  if (!reason.empty()) {
    *error = "cannot read the list " + path + ": " + reason;
    return false;
  }
  *list = ParseBatchList(path, std::string(bytes.begin(), bytes.end()));
  return true;
}

}  // namespace vantrel_cli
