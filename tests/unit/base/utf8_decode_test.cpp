#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Utf8Decode, ConvertsToUtf16WithSurrogatePairs) {
  const std::string text = "a\xE4\xB8\xAD\xF0\x9F\x98\x80";  // "a", U+4E2D, U+1F600
  EXPECT_EQ(Utf8ToUtf16(text), (std::u16string{u'a', 0x4E2D, 0xD83D, 0xDE00}));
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
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.text), c.expected);
    EXPECT_EQ(Utf16Length(c.text), c.expected.size());
  }
}

TEST(Utf8Decode, DecodeAdvancesPastEachCodePoint) {
  const std::string text =
      "\xEF\xBF\xA5"
      "9";  // U+FFE5 "￥", "9"
  size_t pos = 0;
  EXPECT_EQ(DecodeUtf8(text, pos), U'\uFFE5');
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(DecodeUtf8(text, pos), U'9');
  EXPECT_EQ(pos, 4u);
}

// Colour ranges are given in bytes and applied to the UTF-16 text: every byte offset, also one
// inside a character or an ill-formed subpart, must land on a unit boundary past it.
TEST(Utf8Decode, ByteOffsetsMapToUtf16Units) {
  const std::string text = "a\xE4\xB8\xAD\xF0\x9F\x98\x80\xFF" "b";  // "a", U+4E2D, U+1F600, bad, "b"
  std::vector<uint32_t> unit_at_byte;
  EXPECT_EQ(Utf8ToUtf16(text, &unit_at_byte), (std::u16string{u'a', 0x4E2D, 0xD83D, 0xDE00, 0xFFFD, u'b'}));
  EXPECT_EQ(unit_at_byte, (std::vector<uint32_t>{0, 1, 2, 2, 2, 4, 4, 4, 4, 5, 6}));
  EXPECT_EQ(Utf8ToUtf16("", &unit_at_byte), u"");
  EXPECT_EQ(unit_at_byte, (std::vector<uint32_t>{0}));
}

TEST(Utf8Decode, WellFormedOnlyWithoutAnIllFormedSubpart) {
  const struct {
    const char* text;
    bool well_formed;
  } cases[] = {
      {"", true}, {"abc", true}, {"\xE4\xB8\xAD", true}, {"\xF0\x9F\x98\x80", true},
      {"\xE4\xB8", false}, {"a\xFF", false}, {"\xC0\xAF", false}, {"\xED\xA0\x80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWellFormedUtf8(c.text), c.well_formed) << c.text;
}

}  // namespace
