/*
 * Checks UTF-8 decoding at three levels: Utf8ToUtf16 converts a whole string, Utf16Length must
 * agree with it on the number of units, and DecodeUtf8 reads one code point at a time.
 */
#include "layout/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Decode, ConvertsToUtf16WithSurrogatePairs) {
  const std::string text = "a\xE4\xB8\xAD\xF0\x9F\x98\x80";  // "a", U+4E2D, U+1F600
  EXPECT_EQ(Utf8ToUtf16(text), (std::u16string{u'a', 0x4E2D, 0xD83D, 0xDE00}));
  // One unit each for "a" and U+4E2D, two for U+1F600: neither the 8 bytes nor the 3 code points.
  EXPECT_EQ(Utf16Length(text), 4u);
  EXPECT_EQ(Utf8ToUtf16(""), u"");
}

TEST(Utf8Decode, EachIllFormedSubpartReadsAsOneReplacement) {
  const struct {
    std::string text;
    std::u16string expected;
  } cases[] = {
      {"\xFF", u"\uFFFD"},
      {"\xE4\xB8", u"\uFFFD"},  // truncated at the end: one subpart
      {"\xE4"
       "a",
       u"\uFFFDa"},                                       // continuation missing
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong "/"
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
  };
  // E4 B8 begins a valid sequence and reads as one subpart; A0 cannot follow ED, so those three
  // bytes count singly.
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.text), c.expected);
    EXPECT_EQ(Utf16Length(c.text), c.expected.size());
  }
}

TEST(Utf8Decode, DecodeAdvancesPastEachCodePoint) {
  const std::string text =
      "\xEF\xBF\xA5"
      "9";  // U+FFE5 "￥", "9"
  // pos is both input and output: it goes from 0 to 3, then to 4, the end.
  size_t pos = 0;
  EXPECT_EQ(DecodeUtf8(text, pos), U'\uFFE5');
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(DecodeUtf8(text, pos), U'9');
  EXPECT_EQ(pos, 4u);
}

}  // namespace
