/*
 * Checks with a table of texts which number LeadingDecimalNumber finds at the start.
 */
#include "shop/product_config_reader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Unlike strtod, hex, inf and nan are not read: "0x10" stops after its 0. An overflow such as
// "1e999" gives 0, not infinity.
TEST(LeadingDecimalNumberTest, ReadsTheLeadingNumberLikeStrtodInTheCLocale) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},      {"abc", 0},           {"12.5元", 12.5}, {"  7", 7}, {"\t\n-3e1x", -30}, {"+2.", 2},
      {".5", 0.5},  {"-.25", -0.25},      {".", 0},         {"-", 0},   {"1e", 1},          {"1e+", 1},
      {"2E2", 200}, {"1,5", 1},           {"0x10", 0},      {"inf", 0}, {"nan", 0},         {"1e999", 0},
      {"007", 7},   {"3.14159", 3.14159}, {"１２", 0},  // full-width digits are not decimal digits
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingDecimalNumber(c.text), c.value) << c.text;
}

}  // namespace
