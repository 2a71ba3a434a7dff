/*
 * Checks how ill-formed UTF-8 is replaced and how text is shortened to a limit, in bytes or in
 * UTF-16 units, without splitting a character. Each test is a table of inputs with their exact
 * results.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace {

// The three UTF-8 bytes of U+FFFD.
const std::string kReplacement = "\xEF\xBF\xBD";

// A sequence cut short is one bad part: E4 B8 gives one replacement. C0 can never start a
// character, so C0 AF gives two. The embedded zero needs an explicit length, or the string would
// end at it.
TEST(Utf8SanitizeTest, SanitizeKeepsValidTextAndReplacesEachBadSubpartOnce) {
  const struct {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"empty", "", ""},
      {"ascii with controls", "a\tb\nc", "a\tb\nc"},
      {"chinese and emoji", "中文📄", "中文📄"},
      {"lone continuation byte", "a\x80z", "a" + kReplacement + "z"},
      {"byte FF", "\xFF", kReplacement},
      {"two-byte lead at the end", "ab\xC3", "ab" + kReplacement},
      {"three-byte sequence cut after two", "\xE4\xB8", kReplacement},
      {"cut sequence followed by ascii",
       "\xE4\xB8"
       "A",
       kReplacement + "A"},
      {"four-byte sequence cut after three", "\xF0\x9F\x98", kReplacement},
      {"overlong slash", "\xC0\xAF", kReplacement + kReplacement},
      {"overlong three-byte", "\xE0\x80\x80", kReplacement + kReplacement + kReplacement},
      {"surrogate", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
      {"above U+10FFFF", "\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
      {"largest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"latin-1 text", "caf\xE9!", "caf" + kReplacement + "!"},
      {"embedded zero", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(SanitizeUtf8(c.in), c.out) << c.name;
}

// "a中" takes 1 + 3 bytes, so a limit of 3 still yields only 1.
TEST(Utf8SanitizeTest, PrefixNeverCutsACharacterInTwo) {
  const struct {
    std::string text;
    size_t max;
    size_t length;
  } cases[] = {
      {"abc", 2, 2},
      {"abc", 10, 3},
      {"a中", 1, 1},
      {"a中", 2, 1},
      {"a中", 3, 1},
      {"a中", 4, 4},
      {"中", 0, 0},
      {"\xFF\xFF", 1, 1},
      {"a\xE4\xB8", 2, 2},  // a bad sequence counts byte
                            // by byte
      {"😀😀", 7, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8PrefixLength(c.text, c.max), c.length) << c.text << " " << c.max;
}

// The emoji counts as two units: with a limit of 2 only "a" fits, with 3 both do.
TEST(Utf8SanitizeTest, CutsInUtf16Units) {
  const struct {
    std::string text;
    size_t max;
    std::string out;
  } cases[] = {
      {"a😀b", 0, ""},    {"a😀b", 1, "a"},   {"a😀b", 2, "a"},     {"a😀b", 3, "a😀"},
      {"a😀b", 4, "a😀b"}, {"中文", 1, "中"}, {"中文", 9, "中文"},
  };
  for (const auto& c : cases) EXPECT_EQ(TruncateToUtf16Units(c.text, c.max), c.out) << c.text << " " << c.max;
}

}  // namespace
