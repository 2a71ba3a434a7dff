#include "session/price_text.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatPriceTest, TwoDecimals) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{9, "9.00"},
               {19.9, "19.90"},
               {0, "0.00"},
               {-2.5, "-2.50"},
               {1.005, "1.00"},
               {0.125, "0.12"},
               {99999999.999, "100000000.00"}};
  for (const auto& c : cases) EXPECT_EQ(FormatPrice(c.value), c.text) << c.value;
  EXPECT_EQ(FormatPrice(1e300).size(), 301u + 3u);
}

}  // namespace
