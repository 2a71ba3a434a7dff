/*
 * Checks how font weights are brought to even hundreds and what a newly made text format contains.
 * The weight cases include both ends of the integer range, and the format test pins the layout
 * defaults that callers rely on when they set just the face.
 */
#include "gfx/text_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>

namespace {

TEST(GfxRoundFontWeight, RoundsUpToHundredsAndCapsAt900) {
  // Exact hundreds stay, 101 goes up to 200, and results lie between 100 and 900. The largest
  // int32_t guards the order of steps: adding 99 to it before capping would overflow.
  const std::pair<int32_t, int32_t> cases[] = {{0, 100},
                                               {100, 100},
                                               {101, 200},
                                               {450, 500},
                                               {650, 700},
                                               {800, 800},
                                               {801, 900},
                                               {5000, 900},
                                               {-50, 100},
                                               {std::numeric_limits<int32_t>::min(), 100},
                                               {std::numeric_limits<int32_t>::max(), 900}};
  for (const auto& [weight, expected] : cases) EXPECT_EQ(RoundFontWeight(weight), expected) << weight;
}

TEST(GfxMakeTextFormat, SetsTheFaceAndLeavesTheLayoutDefaults) {
  const TextFormat format = MakeTextFormat(kFontYaHeiUi, 15, 600, true);
  EXPECT_EQ(format.family, "Microsoft YaHei UI");
  // The weight is given as a multiple of 100 here, so this test does not depend on rounding.
  EXPECT_EQ(format.size, 15);
  EXPECT_EQ(format.weight, 600);
  EXPECT_TRUE(format.italic);
  EXPECT_FALSE(format.underline);
  EXPECT_FALSE(format.strikethrough);
  EXPECT_EQ(format.align, TextAlign::kLeading);
  EXPECT_EQ(format.paragraph_align, ParagraphAlign::kNear);
  EXPECT_EQ(format.wrap, WordWrap::kWrap);
  EXPECT_EQ(format.trimming, Trimming::kNone);
}

}  // namespace
