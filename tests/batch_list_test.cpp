// The batch list as people save it: its encodings, line ends, comments, quotes and mistakes, from
// the list's bytes to the lines it runs and the errors it names; and the file behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf.h"
#include "files.h"
#include "tools/batch_list.h"

#if defined(_WIN32)
#include <windows.h>
#endif

// Lines compared and printed whole, found by the tests' comparisons in BatchLine's namespace.
namespace vantrel_cli {

// All four fields count, the line number included, so a line with the right paths but a wrong
// number fails the comparison.
bool operator==(const BatchLine& a, const BatchLine& b) {
  return a.number == b.number && a.identity == b.identity && a.content == b.content &&
         a.output == b.output;
}

// The brackets make spaces at the ends of a path visible in a failure, as in the expected paths "
// a.uasset" and "out/a ".
std::ostream& operator<<(std::ostream& out, const BatchLine& line) {
  return out << line.number << ": [" << line.identity << "] [" << line.content << "] ["
             << line.output << "]";
}

}  // namespace vantrel_cli

namespace {

using vantrel_cli::BatchLine;
using vantrel_cli::BatchList;
using vantrel_cli::ParseBatchList;

// The UTF-8 text in UTF-16 units, little-endian or big-endian, after their byte order mark.
std::string Utf16(const std::string& text, bool bigEndian) {
  // Neither mark holds a zero byte, so building the string from a plain literal keeps both of its
  // bytes.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // A character past U+FFFF comes as two units, each written in the chosen order: U+1F600 is D83D
  // DE00, in little-endian the bytes 3D D8 00 DE. Zero characters in the text go through as well,
  // since the string carries its own length.
  for (const char16_t unit : vantrel::Utf16FromUtf8(text)) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    // The braces make a string of these two characters; with parentheses the first would be taken
    // as a repeat count.
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// A UTF-16 unit as it stands in a little-endian list.
std::string UnitLe(unsigned unit) {
  // Gives units that Utf16 could not be asked for through valid UTF-8, such as a lone 0xD800, here
  // the bytes 00 D8. It adds no byte order mark, so it is appended to what Utf16 returns.
  return std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
}

// Written as byte escapes, so the expected bytes do not depend on the encoding this source is
// saved or compiled in.
const std::string kCyrillic = "\xD0\x9C\xD0\xBE\xD0\xB4\xD1\x8B/Hero.uasset";  // Моды/Hero.uasset
const std::string kDotted = "C:\\Users\\john.doe\\Mods\\Hero.uasset";

// Gives the errors' texts for comparison, and checks on the way that each opens with the list's
// name and the number in its own field. The name is fixed to the "LIST" that the callers pass to
// ParseBatchList; rfind from position 0 finds the prefix only at the start.
std::vector<std::string> Texts(const BatchList& list) {
  std::vector<std::string> texts;
  for (const auto& error : list.errors) {
    EXPECT_EQ(error.text.rfind("LIST:" + std::to_string(error.number) + ": ", 0), 0u) << error.text;
    texts.push_back(error.text);
  }
  return texts;
}

// The bytes are a std::string because some cases hold zero bytes; those literals are given with
// their length, without which they would end at the first zero.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<BatchLine> lines;
  std::vector<std::string> errors;
};

// Both checks are EXPECT, so a case with wrong lines still shows its errors and the cases after it
// still run.
void Expect(const Case& c) {
  const BatchList list = ParseBatchList("LIST", c.bytes);
  EXPECT_EQ(list.lines, c.lines) << c.what;
  EXPECT_EQ(Texts(list), c.errors) << c.what;
}

TEST(BatchList, Encodings) {
  const std::string line = kCyrillic + "\t" + kDotted + "\tout/Hero.uasset\r\n";
  const std::string two = line + "# \xD0\xBA\n" + "x.uasset\ty.uasset\t\xE2\x82\xAC.uasset";
  const std::vector<BatchLine> both = {{1, kCyrillic, kDotted, "out/Hero.uasset"},
                                       {3, "x.uasset", "y.uasset", "\xE2\x82\xAC.uasset"}};
  const Case cases[] = {
      {"UTF-8", two, both, {}},
      {"UTF-8 with its byte order mark", "\xEF\xBB\xBF" + two, both, {}},
      {"UTF-16 LE", Utf16(two, false), both, {}},
      {"UTF-16 BE", Utf16(two, true), both, {}},
      {"UTF-16 LE, a character past U+FFFF",
       Utf16("a\tb\t\xF0\x9F\x98\x80.uasset", false),
       {{1, "a", "b", "\xF0\x9F\x98\x80.uasset"}},
       {}},
      {"a byte order mark alone", "\xEF\xBB\xBF", {}, {}},
      {"UTF-16 with no line", "\xFF\xFE", {}, {}},
      {"nothing", "", {}, {}},
      {"UTF-16 LE, a lone surrogate on line 2",
       Utf16("a\tb\tc\n", false) + UnitLe('x') + UnitLe(0xD800) + UnitLe('\t') + UnitLe('y') +
           UnitLe('\t') + UnitLe('z') + UnitLe('\n') + UnitLe('d') + UnitLe('\t') + UnitLe('e') +
           UnitLe('\t') + UnitLe('f'),
       {{1, "a", "b", "c"}, {3, "d", "e", "f"}},
       {"LIST:2: the line is not UTF-16 text (a lone surrogate, 0xD800)"}},
      {"UTF-16 LE, a trail surrogate first",
       Utf16("a\tb\t", false) + UnitLe(0xDC01) + UnitLe('c'),
       {},
       {"LIST:1: the line is not UTF-16 text (a lone surrogate, 0xDC01)"}},
      {"UTF-16 LE cut in the middle of a unit",
       Utf16("a\tb\tc\r\nd\te\tf", false) + "g",
       {{1, "a", "b", "c"}},
       {"LIST:2: the list ends in half a UTF-16 character"}},
      {"UTF-16 LE without its byte order mark",
       std::string("a\0\t\0b\0\t\0c\0", 10),
       {},
       {"LIST:1: a zero byte in the line (a UTF-16 list needs its byte order mark)"}},
      {"UTF-16, a zero character",
       Utf16(std::string("a\tb\0\tc", 6), false),
       {},
       {"LIST:1: a zero character in the line"}},
      {"UTF-8 with its mark, bytes that are not UTF-8",
       "\xEF\xBB\xBF"
       "a\tb\tc\n"
       "a\tb\t\xE9t\xE9.uasset\n",
       {{1, "a", "b", "c"}},
       {"LIST:2: the line is not UTF-8 text (0xE9 at byte 5); save the list as UTF-8"}},
  };
  for (const Case& c : cases) Expect(c);
}

// Without a byte order mark, bytes that are not UTF-8 (overlong forms, a surrogate, a cut
// sequence, a Latin-1 letter, a code point past U+10FFFF) make the list one in the ANSI code page
// on Windows, and the line an error on Linux. A comment is never an error.
TEST(BatchList, TextThatIsNotUtf8) {
  const std::string bytes =
      "# r\xE9sum\xE9\n"
      "a\tb\t\xC0\xAF.uasset\n"
      "a\tb\t\xED\xA0\x80.uasset\n"
      "a\tb\t\xD0\n"
      "\xD0\xBC\tb\t\xC9t\xE9.uasset\n"
      "a\tb\t\xE0\x80\xAF\n"
      "a\tb\t\xF4\x90\x80\x80\n";
  const BatchList list = ParseBatchList("LIST", bytes);
#if defined(_WIN32)
  // GTEST_SKIP returns from the test, so under another code page neither of the Windows checks
  // below is made.
  if (GetACP() != 1252) GTEST_SKIP() << "the expected text is that of code page 1252";
  // Each line in code page 1252, the valid UTF-8 of line 5 too.
  const std::vector<BatchLine> lines = {
      {2, "a", "b", "\xC3\x80\xC2\xAF.uasset"},
      {3, "a", "b", "\xC3\xAD\xC2\xA0\xE2\x82\xAC.uasset"},
      {4, "a", "b", "\xC3\x90"},
      {5, "\xC3\x90\xC2\xBC", "b", "\xC3\x89t\xC3\xA9.uasset"},
      {6, "a", "b", "\xC3\xA0\xE2\x82\xAC\xC2\xAF"},
      {7, "a", "b", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
  };
  // The paths come out as UTF-8 whatever the list was in: byte 0x80 is the euro sign in code page
  // 1252, so it is expected as E2 82 AC.
  EXPECT_EQ(list.lines, lines);
  EXPECT_EQ(Texts(list), std::vector<std::string>{});
#else
  EXPECT_EQ(list.lines, std::vector<BatchLine>{});
  const std::vector<std::string> errors = {
      "LIST:2: the line is not UTF-8 text (0xC0 at byte 5); save the list as UTF-8",
      "LIST:3: the line is not UTF-8 text (0xED at byte 5); save the list as UTF-8",
      "LIST:4: the line is not UTF-8 text (0xD0 at byte 5); save the list as UTF-8",
      "LIST:5: the line is not UTF-8 text (0xC9 at byte 6); save the list as UTF-8",
      "LIST:6: the line is not UTF-8 text (0xE0 at byte 5); save the list as UTF-8",
      "LIST:7: the line is not UTF-8 text (0xF4 at byte 5); save the list as UTF-8",
  };
  EXPECT_EQ(Texts(list), errors);
#endif
}

TEST(BatchList, LinesCommentsQuotesAndSpaces) {
  // Spaces and tabs at the end of a line go before its fields are counted, so "a", "b" and three
  // spaces are 2 fields, while an empty field in the middle or at the start is an empty path.
  // Spaces at the start of a path stay. A quote has a meaning only as the first character of a
  // field: a"b.uasset keeps its quote, and "out/a " in quotes keeps its last space. In the last
  // case the 7 is the length of a line with a zero byte in it.
  const Case cases[] = {
      {"CR LF, comments and blank lines counted",
       "# swaps\r\n"
       "\r\n"
       "  \t \r\n"
       "   # indented\r\n"
       "\t# after a tab\n"
       "a.uasset\tb.uasset\tout/a.uasset\r\n"
       "\n"
       "c.uasset\td.uasset\tout/c.uasset",
       {{6, "a.uasset", "b.uasset", "out/a.uasset"}, {8, "c.uasset", "d.uasset", "out/c.uasset"}},
       {}},
      {"a '#' inside a line is part of the path",
       "mods/#old/a.uasset\tb#2.uasset\tout/a.uasset # not a comment\n",
       {{1, "mods/#old/a.uasset", "b#2.uasset", "out/a.uasset # not a comment"}},
       {}},
      {"a first path starting with '#' is quoted",
       "#1/a.uasset\tb.uasset\tout/a.uasset\n"
       "\"#1/a.uasset\"\tb.uasset\tout/a.uasset\n",
       {{2, "#1/a.uasset", "b.uasset", "out/a.uasset"}},
       {}},
      {"quotes",
       "\"C:\\My Mods\\a.uasset\"\t\"b.uasset\"  \t\"out/a \"\n"
       "a\"b.uasset\tc\"\td\n"
       "\"a.uasset\tb\tc\n"
       "a\t\"b\tc\n"
       "a\t\"\"\tc\n"
       "a\tb\t\"\n",
       {{1, "C:\\My Mods\\a.uasset", "b.uasset", "out/a "}, {2, "a\"b.uasset", "c\"", "d"}},
       {"LIST:3: field 1 opens a quote that it does not close",
        "LIST:4: field 2 opens a quote that it does not close", "LIST:5: an empty path",
        "LIST:6: field 3 opens a quote that it does not close"}},
      {"spaces and tabs at the end, spaces at the start",
       "a.uasset  \tb.uasset \tout/a.uasset \t \r\n"
       " a.uasset\tb.uasset\tout/b.uasset\n"
       "a.uasset\tb.uasset\tout/c.uasset\t\n",
       {{1, "a.uasset", "b.uasset", "out/a.uasset"},
        {2, " a.uasset", "b.uasset", "out/b.uasset"},
        {3, "a.uasset", "b.uasset", "out/c.uasset"}},
       {}},
      {"mistakes, each with its line",
       "# list\n"
       "a\tb\n"
       "a b c\n"
       "a\tb\tc\td\n"
       "\n"
       "a\t\tc\n"
       "a\tb\t   \n"
       "   \tb\tc\n"
       "a\tb\tc\rd\te\tf\n" +
           std::string("a\0\tb\tc\n", 7) + "a\tb\tc\n",
       {{11, "a", "b", "c"}},
       {"LIST:2: expected FIRST<TAB>SECOND<TAB>OUTPUT, found 2 fields",
        "LIST:3: expected FIRST<TAB>SECOND<TAB>OUTPUT, found 1 field (no TAB in the line)",
        "LIST:4: expected FIRST<TAB>SECOND<TAB>OUTPUT, found 4 fields", "LIST:6: an empty path",
        "LIST:7: expected FIRST<TAB>SECOND<TAB>OUTPUT, found 2 fields", "LIST:8: an empty path",
        "LIST:9: a carriage return inside the line (lines end in LF or CR LF)",
        "LIST:10: a zero byte in the line (a UTF-16 list needs its byte order mark)"}},
  };
  for (const Case& c : cases) Expect(c);
}

TEST(BatchList, TheFile) {
  vantrel_test::TempFolder folder;
  const std::string path = folder / "list.txt";
  // The second line has one field, so the file can be read while one of its lines is wrong.
  vantrel_test::WriteFile(path, {'a', '\t', 'b', '\t', 'c', '\n', 'd', '\n'});
  BatchList list;
  std::string error;
  // True means that the file was read; mistakes in its lines are in list.errors and do not make
  // the call fail.
  ASSERT_TRUE(vantrel_cli::ReadBatchListFile(path, &list, &error)) << error;
  // The parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(list.lines, (std::vector<BatchLine>{{1, "a", "b", "c"}}));
  // ASSERT stops the test here, as the next check reads errors[0].
  ASSERT_EQ(list.errors.size(), 1u);
  EXPECT_EQ(list.errors[0].text,
            path + ":2: expected FIRST<TAB>SECOND<TAB>OUTPUT, found 1 field (no TAB in the line)");

  const std::string missing = folder / "none.txt";
  EXPECT_FALSE(vantrel_cli::ReadBatchListFile(missing, &list, &error));
  // What follows the prefix is the reason, which is left open; the next check only asks that there
  // is one.
  EXPECT_EQ(error.rfind("cannot read the list " + missing + ": ", 0), 0u) << error;
  EXPECT_GT(error.size(), ("cannot read the list " + missing + ": ").size()) << error;

  EXPECT_FALSE(vantrel_cli::ReadBatchListFile(folder.path(), &list, &error));
  EXPECT_EQ(error, "cannot read the list " + folder.path() + ": it is a folder");

#if !defined(_WIN32)
  // This path exists and is no folder, so it reaches a refusal that neither of the two paths above
  // does.
  EXPECT_FALSE(vantrel_cli::ReadBatchListFile("/dev/null", &list, &error));
  EXPECT_EQ(error, "cannot read the list /dev/null: not a regular file");
#endif
}

}  // namespace
