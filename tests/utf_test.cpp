// The library's one UTF-8 / UTF-16 conversion: well-formed text both ways, and what becomes of
// bytes and units that do not form characters.
#include <gtest/gtest.h>

#include <string>

#include "base/utf.h"

namespace {

TEST(Utf, WellFormedTextGoesBothWaysUnchanged) {
  // The last text holds the edges of the encoded lengths: U+07FF is the last character of two
  // bytes, U+0800 the first of three, U+FFFF the last of three. The dragon takes a surrogate pair
  // and four bytes.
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
  // Pins the bytes themselves, since a round trip would also pass if both directions erred alike.
  EXPECT_EQ(vantrel::Utf8FromUtf16(u"\u00E9\U0001F409"), "\xC3\xA9\xF0\x9F\x90\x89");
}

TEST(Utf, WhatIsNotACharacterBecomesTheReplacement) {
  // Each byte that belongs to no well-formed sequence gives its own U+FFFD, so the cut-short E4 B8
  // gives two, while the ASCII z behind C3 survives.
  const struct {
    const char* what;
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

}  // namespace
