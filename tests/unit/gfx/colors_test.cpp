/*
 * Checks how colour texts become float colours, and how alpha is scaled afterwards. Three
 * table-driven suites share one case type and differ in the parser they call: the first takes
 * alpha from the text, the second from the opacity, and the third from the text if it carries one
 * and from the opacity otherwise. Their results are compared with a tolerance, since channels are
 * divided by 255. The scaling tests compare exactly and concentrate on factors outside 0 to 1.
 */
#include "gfx/colors.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "gfx/draw_test_support.h"

namespace {

// One row for all three suites. The opacity is in percent, so 50 stands for an alpha of 0.5.
struct ColorCase {
  std::string text;
  int32_t opacity;  // unused by ParseColor
  Color expected;
};

// GoogleTest calls this to describe a parameter, so a failing row shows its text and opacity
// instead of raw bytes.
void PrintTo(const ColorCase& c, std::ostream* os) { *os << "\"" << c.text << "\" @" << c.opacity; }

class GfxParseColor : public ::testing::TestWithParam<ColorCase> {};

TEST_P(GfxParseColor, ReadsTheFullSyntax) {
  EXPECT_TRUE(ColorNear(ParseColor(GetParam().text), GetParam().expected));
}

// A channel cut short keeps the digits already read: in "#1G0000" red is 1, not 0x10, and green
// and blue stay 0. Alpha starts at 1, so a text of valid length that breaks off early is opaque,
// while one of wrong length has alpha 0.
INSTANTIATE_TEST_SUITE_P(
    Table, GfxParseColor,
    ::testing::Values(ColorCase{"", 0, {0, 0, 0, 0}}, ColorCase{"transparent", 0, {0, 0, 0, 0}},
                      ColorCase{"#fff", 0, {1, 1, 1, 1}}, ColorCase{"abc", 0, Rgba255(0xaa, 0xbb, 0xcc, 1)},
                      ColorCase{"ff8800", 0, Rgba255(255, 0x88, 0, 1)},
                      ColorCase{"#1890FF", 0, Rgba255(0x18, 0x90, 0xff, 1)},
                      ColorCase{"#11223344", 0, Rgba255(0x11, 0x22, 0x33, 0x44 / 255.0f)},
                      // Wrong lengths are transparent black.
                      ColorCase{"#12345", 0, {0, 0, 0, 0}}, ColorCase{"#abcd", 0, {0, 0, 0, 0}},
                      ColorCase{"#", 0, {0, 0, 0, 0}}, ColorCase{"Transparent", 0, {0, 0, 0, 0}},
                      // Reading stops at the first non-hex character; what it did not reach keeps its start.
                      ColorCase{"#GG0000", 0, {0, 0, 0, 1}}, ColorCase{"#1G0000", 0, Rgba255(1, 0, 0, 1)},
                      ColorCase{"#12G45678", 0, Rgba255(0x12, 0, 0, 1)},
                      ColorCase{"#1234zz", 0, Rgba255(0x12, 0x34, 0, 1)}));

class GfxParseHexColor : public ::testing::TestWithParam<ColorCase> {};

TEST_P(GfxParseHexColor, ReadsHashAndSixDigitsWithTheOpacity) {
  EXPECT_TRUE(ColorNear(ParseHexColor(GetParam().text, GetParam().opacity), GetParam().expected));
}

// Digits are taken in pairs from the left, so "#fff" gives ff = 255 for red, a lone f = 15 for
// green and nothing for blue. A text that yields no colour is opaque black and ignores the
// opacity, as the "red" row at 50 shows.
INSTANTIATE_TEST_SUITE_P(
    Table, GfxParseHexColor,
    ::testing::Values(ColorCase{"#ff0000", 50, {1, 0, 0, 0.5f}}, ColorCase{"red", 50, {0, 0, 0, 1}},
                      ColorCase{"", 50, {0, 0, 0, 1}}, ColorCase{"transparent", 50, {0, 0, 0, 1}},
                      ColorCase{"ffffff", 50, {0, 0, 0, 1}},
                      // Only the six-digit form: its own alpha digits are ignored, #fff is not white.
                      ColorCase{"#11223344", 50, Rgba255(0x11, 0x22, 0x33, 0.5f)},
                      ColorCase{"#fff", 100, Rgba255(255, 15, 0, 1)},
                      // The opacity is not clamped.
                      ColorCase{"#ff0000", 150, {1, 0, 0, 1.5f}}, ColorCase{"#ff0000", 0, {1, 0, 0, 0}},
                      ColorCase{"#1890ff", 40, {0.0941f, 0.5647f, 1, 0.4f}},
                      ColorCase{"#GG0000", 100, {0, 0, 0, 1}}));

class GfxParseColorWithOpacity : public ::testing::TestWithParam<ColorCase> {};

TEST_P(GfxParseColorWithOpacity, OpacityReplacesAlphaUnlessTheTextCarriesOne) {
  EXPECT_TRUE(ColorNear(ParseColorWithOpacity(GetParam().text, GetParam().opacity), GetParam().expected));
}

// Here the opacity is clamped, 120 to an alpha of 1 and -5 to 0. "transparent" is no special word
// for this parser: at 120 it comes out as opaque black.
INSTANTIATE_TEST_SUITE_P(
    Table, GfxParseColorWithOpacity,
    ::testing::Values(ColorCase{"#336699", 120, Rgba255(0x33, 0x66, 0x99, 1)},
                      ColorCase{"#33669980", 120, Rgba255(0x33, 0x66, 0x99, 0x80 / 255.0f)},
                      ColorCase{"transparent", 120, {0, 0, 0, 1}}, ColorCase{"", 50, {0, 0, 0, 0.5f}},
                      ColorCase{"#336699", -5, Rgba255(0x33, 0x66, 0x99, 0)},
                      ColorCase{"#000000", 50, {0, 0, 0, 0.5f}},
                      // Eight digits without "#" are not nine characters.
                      ColorCase{"33669980", 40, Rgba255(0x33, 0x66, 0x99, 0.4f)}));

TEST(GfxScaleAlpha, MultipliesOnlyTheAlpha) {
  EXPECT_EQ(ScaleAlpha(Color{0.2f, 0.4f, 0.6f, 0.8f}, 0.5f), (Color{0.2f, 0.4f, 0.6f, 0.4f}));
}

// A fade out of range or not a number never reaches a brush as such.
TEST(GfxScaleAlpha, FactorIsClampedAndNeverNaN) {
  // Infinities clamp like other values out of range, but NaN compares false with everything, so it
  // needs its own expectation: alpha 0.
  const struct {
    float factor;
    float alpha;
  } cases[] = {{-0.5f, 0},
               {0, 0},
               {1.5f, 0.8f},
               {std::numeric_limits<float>::infinity(), 0.8f},
               {-std::numeric_limits<float>::infinity(), 0},
               {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleAlpha(Color{0.2f, 0.4f, 0.6f, 0.8f}, c.factor), (Color{0.2f, 0.4f, 0.6f, c.alpha}))
        << c.factor;
  }
}

}  // namespace
