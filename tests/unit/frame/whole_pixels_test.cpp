#include "frame/whole_pixels.h"

#include <gtest/gtest.h>

namespace {

struct WideningCase {
  const char* what;
  FrameRegion planned;
  float scale;
  FrameRegion expected;
};

// A 900 x 600 DIP window: 900 x 600 pixels at 96 dpi, 1350 x 900 at 144 dpi, 1800 x 1200 at 192.
constexpr SizeF kWindow{900, 600};

const WideningCase kCases[] = {
    {"whole pixels stay as they are", {false, {10, 20, 30, 40}}, 1.0f, {false, {10, 20, 30, 40}}},
    {"a caret's fractional box grows outwards",
     {false, {10.4f, 20.6f, 11.5f, 40.2f}},
     1.0f,
     {false, {10, 20, 12, 41}}},
    // At 144 dpi a DIP is 1.5 pixels: 10.4 DIPs start inside pixel 15, which begins at 10 DIPs.
    {"at 144 dpi the edges are whole device pixels",
     {false, {10.4f, 20.6f, 11.5f, 40.2f}},
     1.5f,
     {false, {10, 20, 12, 40 + 2.0f / 3}}},
    {"at 192 dpi half DIPs are whole pixels",
     {false, {10.5f, 20.25f, 11.5f, 40}},
     2.0f,
     {false, {10.5f, 20, 11.5f, 40}}},
    {"the part is kept inside the window", {false, {-3.5f, -1, 905, 30}}, 1.0f, {false, {0, 0, 900, 30}}},
    {"a part covering the window is the whole window", {false, {-1, -1, 901, 601}}, 1.5f, kWholeWindow},
    {"a part reaching into the last row of pixels covers the window",
     {false, {0, 0, 900, 599.4f}},
     1.0f,
     kWholeWindow},
    {"a part short of the last row does not", {false, {0, 0, 900, 598.9f}}, 1.0f, {false, {0, 0, 900, 599}}},
    {"the whole window stays whole", kWholeWindow, 1.5f, kWholeWindow},
    {"nothing stays nothing", {false, {}}, 1.0f, {false, {}}},
    {"a part outside the window is nothing", {false, {950, 10, 980, 20}}, 1.0f, {false, {}}},
};

TEST(WholePixels, APartGrowsToTheDevicesWholePixelsInsideTheWindow) {
  for (const WideningCase& c : kCases) {
    const FrameRegion got = InWholePixels(c.planned, kWindow, c.scale);
    EXPECT_EQ(got.whole, c.expected.whole) << c.what;
    EXPECT_FLOAT_EQ(got.area.left, c.expected.area.left) << c.what;
    EXPECT_FLOAT_EQ(got.area.top, c.expected.area.top) << c.what;
    EXPECT_FLOAT_EQ(got.area.right, c.expected.area.right) << c.what;
    EXPECT_FLOAT_EQ(got.area.bottom, c.expected.area.bottom) << c.what;
  }
}

}  // namespace
