// Seeds of the batch list target: lists as people save them in each encoding the parser reads
// (UTF-8 with and without its byte order mark, UTF-16 LE and BE), with comments, blank lines,
// quotes, spaces, CR LF, characters past U+FFFF, and each mistake it names: fields missing or
// too many, an open quote, an empty path, a zero, a carriage return inside a line, bytes that
// are not UTF-8, a lone surrogate, half a UTF-16 character at the end.
#include <string>
#include <vector>

#include "../common/seeds.h"

namespace vantrel_fuzz {

namespace {

// UTF-8 text (ASCII, two-byte, three-byte and four-byte characters only) in UTF-16 units, after
// their byte order mark.
std::string Utf16(const std::string& text, bool bigEndian) {
  std::string out;
  const auto unit = [&](unsigned u) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  };
  unit(0xFEFF);
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) code = code << 6 | (text[i + k] & 0x3F);
    if (code < 0x10000) {
      unit(code);
    } else {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
    i += length;
  }
  return out;
}

// A literal whole, the zeros in it included.
template <size_t N>
std::string Literal(const char (&text)[N]) {
  return std::string(text, N - 1);
}

Seed Text(const std::string& name, const std::string& text) {
  return {name, std::vector<char>(text.begin(), text.end())};
}

}  // namespace

std::vector<Seed> BatchListSeeds() {
  const std::string cyrillic = "\xD0\x9C\xD0\xBE\xD0\xB4\xD1\x8B/Hero.uasset";
  const std::string list =
      "# swaps\r\n"
      "\r\n"
      "  \t \r\n"
      "   # indented\n" +
      cyrillic + "\tC:\\Users\\john.doe\\Mods\\Villain.uasset\tout/Hero.uasset\r\n" +
      "\"#1/a.uasset\"\t\"b.uasset\"  \t\"out/a \"\n"
      "mods/#old/a.uasset\tb#2.uasset\tout/\xE2\x82\xAC.uasset # not a comment\n"
      " a.uasset \tb.uasset\tout/\xF0\x9F\x98\x80.uasset \t \n"
      "a\"b.uasset\tc\"\td";
  const std::string mistakes =
      "a.uasset\tb.uasset\n"
      "a.uasset\n"
      "a\tb\tc\td\n"
      "\"a.uasset\tb\tc\n"
      "a\t\"\"\tc\n"
      "a\t \tc\n"
      "a\tb\t\"\n"
      "a\tb\rc\td\n"
      "\t\tc\n";
  std::vector<Seed> seeds = {
      Text("utf8", list),
      Text("utf8-mark", "\xEF\xBB\xBF" + list),
      Text("utf16le", Utf16(list, false)),
      Text("utf16be", Utf16(list, true)),
      Text("mistakes", mistakes),
      Text("mistakes-utf16le", Utf16(mistakes, false)),
      Text("not-utf8",
           "# r\xE9sum\xE9\n"
           "a\tb\t\xC0\xAF.uasset\n"
           "a\tb\t\xED\xA0\x80.uasset\n"
           "a\tb\t\xD0\n"
           "\xD0\xBC\tb\t\xC9t\xE9.uasset\n"
           "a\tb\t\xE0\x80\xAF\n"
           "a\tb\t\xF4\x90\x80\x80\n"
           "a\tb\tc\n"),
      Text("not-utf8-after-mark",
           "\xEF\xBB\xBF"
           "a\tb\tc\na\tb\t\xE9t\xE9.uasset\n"),
      Text("zero-byte", Literal("a\0\t\0b\0\t\0c\0\nx\ty\tz\n")),
      Text("zero-character-utf16", Utf16(Literal("a\tb\0\tc\nd\te\tf"), false)),
      Text("lone-surrogates-utf16le", Utf16("a\tb\tc\n", false) +
                                          Literal("x\0\x00\xD8\t\0y\0\t\0z\0\n\0") +
                                          Literal("\x01\xDC"
                                                  "d\0\t\0e\0\t\0f\0")),
      Text("half-unit-utf16be", Utf16("a\tb\tc\r\nd\te\tf", true) + "g"),
      Text("mark-alone", "\xEF\xBB\xBF"),
      Text("utf16-mark-alone", "\xFF\xFE"),
      Text("cr-lf-only", "\r\n\r\n\r"),
  };
  std::string many;
  for (int i = 0; i < 200; ++i) {
    many += i % 7 == 0 ? "# comment " + std::to_string(i) + "\n"
                       : "in/" + std::to_string(i) + ".uasset\tcontent/" + std::to_string(i) +
                             ".uasset\tout/" + std::to_string(i) + ".uasset\r\n";
  }
  seeds.push_back(Text("many-lines", many));
  return seeds;
}

}  // namespace vantrel_fuzz
