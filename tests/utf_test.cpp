// The library's one UTF-8 / UTF-16 conversion: well-formed text both ways, and what becomes of
// bytes and units that do not form characters.
#include <gtest/gtest.h>

#include <string>

#include "base/utf.h"
#include "io/native_path.h"
#include "tools/batch_list.h"
#include "tools/text_bytes.h"

namespace {

// Each text starts as UTF-16 and comes back as UTF-16, so a loss in either direction shows as a
// difference.
TEST(Utf, WellFormedTextGoesBothWaysUnchanged) {
  // The last text holds U+FFFD as a real character, which must pass like any other, and the edges
  // of the encoded lengths: U+07FF is the last two-byte form, U+0800 the first three-byte one,
  // U+FFFF the last.
  const std::u16string texts[] = {u"",
                                  u"Hero",
                                  u"\u00C9p\u00E9e",
                                  u"\u0414\u0440\u0430\u043A\u043E\u043D",
                                  u"\u4E2D\u6587",
                                  u"\U0001F409 Dragon",
                                  u"\uFFFD\u07FF\u0800\uFFFF"};
  for (const std::u16string& text : texts) {
    EXPECT_EQ(vantrel::Utf16FromUtf8(vantrel::Utf8FromUtf16(text)), text);
  }
  // A round trip would also pass if both directions shared one mistake, so the bytes are fixed
  // here. U+1F409 is the pair D83D DC09 in UTF-16 and must become the four bytes F0 9F 90 89, not
  // three bytes for each half.
  EXPECT_EQ(vantrel::Utf8FromUtf16(u"\u00E9\U0001F409"), "\xC3\xA9\xF0\x9F\x90\x89");
}

// Each refused byte gives one U+FFFD, not each refused sequence: E4 B8 gives two and ED A0 80
// three. In C3 'z' only the C3 is replaced, because the byte that breaks a sequence is read again
// as a character.
TEST(Utf, WhatIsNotACharacterBecomesTheReplacement) {
  const struct {
    const char* what;
    // A hex escape runs on as long as hex digits follow, so the ASCII letter after one must not be
    // a to f; 'z' ends it.
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"a lone continuation byte", "a\x80z", u"a\uFFFDz"},
      {"an overlong '/'", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"an overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"a surrogate written as UTF-8", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a sequence cut short", "\xE4\xB8", u"\uFFFD\uFFFD"},
      {"a lead byte followed by ASCII", "\xC3z", u"\uFFFDz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vantrel::Utf16FromUtf8(c.utf8), c.utf16) << c.what;
  }
  EXPECT_EQ(vantrel::Utf8FromUtf16(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(vantrel::Utf8FromUtf16(u"x" + std::u16string(1, u'\xDC00')), "x\xEF\xBF\xBD");
}

// One judgement of what is UTF-8: the library's (its conversion, its native paths) and the
// program's (text shown and written as JSON, the lines of a batch list) take and refuse the
// same sequences, each written between two ASCII letters.
TEST(Utf, TheLibraryAndTheProgramJudgeSequencesAlike) {
  const struct {
    const char* what;
    std::string sequence;
    bool valid;
  } cases[] = {
      {"nothing", "", true},
      {"ASCII", "A", true},
      {"the least two-byte form", "\xC2\x80", true},
      {"the greatest two-byte form", "\xDF\xBF", true},
      {"the least three-byte form", "\xE0\xA0\x80", true},
      {"just below the surrogates", "\xED\x9F\xBF", true},
      {"just above the surrogates", "\xEE\x80\x80", true},
      {"U+FFFF", "\xEF\xBF\xBF", true},
      {"the least four-byte form", "\xF0\x90\x80\x80", true},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
      {"a lone continuation byte", "\x80", false},
      {"a lone last continuation byte", "\xBF", false},
      {"C0, overlong", "\xC0\x80", false},
      {"C1, overlong", "\xC1\xBF", false},
      {"E0 80, overlong", "\xE0\x80\x80", false},
      {"E0 9F, overlong", "\xE0\x9F\xBF", false},
      {"the first surrogate", "\xED\xA0\x80", false},
      {"the last surrogate", "\xED\xBF\xBF", false},
      {"F0 80, overlong", "\xF0\x80\x80\x80", false},
      {"F0 8F, overlong", "\xF0\x8F\xBF\xBF", false},
      {"F4 90, past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"F5, past U+10FFFF", "\xF5\x80\x80\x80", false},
      {"FF", "\xFF", false},
      {"a three-byte form cut short", "\xE4\xB8", false},
      {"a four-byte form cut short", "\xF0\x9F\x90", false},
      {"a lead byte before ASCII", "\xC3", false},
  };
  for (const auto& c : cases) {
    // The 'x' puts a bad sequence at offset 1, and the 'y' makes a sequence cut short run into
    // ASCII instead of the end of the text.
    const std::string text = "x" + c.sequence + "y";
    EXPECT_EQ(vantrel::IsUtf8(text), c.valid) << c.what;
    EXPECT_EQ(vantrel::FirstNonUtf8(text), c.valid ? std::string::npos : 1u) << c.what;
    // No case holds U+FFFD itself, so text with a replacement in it can't equal the original.
    EXPECT_EQ(vantrel::Utf8FromUtf16(vantrel::Utf16FromUtf8(text)) == text, c.valid) << c.what;
#if defined(_WIN32)
    vantrel::NativePath native;
    EXPECT_EQ(vantrel::NativeFromUtf8(text, &native), c.valid) << c.what;
#endif
    EXPECT_EQ(vantrel_cli::ValidUtf8(text) == text, c.valid) << c.what;
    const vantrel_cli::BatchList list =
        vantrel_cli::ParseBatchList("list", "\xEF\xBB\xBF" + text + "\tb.uasset\tc.uasset\n");
    EXPECT_EQ(list.lines.size(), c.valid ? 1u : 0u) << c.what;
    // This has to be ASSERT, since errors[0] is read below and EXPECT would go on with an empty
    // list.
    ASSERT_EQ(list.errors.size(), c.valid ? 0u : 1u) << c.what;
    if (!c.valid) {
      // The message counts bytes from 1 and leaves out the byte order mark: offset 1 in the text
      // is byte 2.
      EXPECT_NE(list.errors[0].text.find("at byte 2)"), std::string::npos)
          << c.what << ": " << list.errors[0].text;
    }
  }
}

}  // namespace
