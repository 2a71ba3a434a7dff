#include "images/picture_limits.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(PictureLimits, StillPicturesByPixelCountAndSurfaceSide) {
  const struct {
    int64_t width, height, max_side;
    bool accepted;
  } cases[] = {
      {1, 1, 16384, true},
      {4096, 4096, 16384, true},   // 16 Mpx exactly
      {4096, 4097, 16384, false},  // one row more
      {16384, 1024, 16384, true},
      {16384, 16384, 16384, false},  // 1 GiB of pixels, within every side limit
      {16385, 1, 16384, false},      // beyond the surface's largest bitmap
      {1, 16385, 0, true},           // no surface side known: the pixel count alone
      {16777216, 1, 0, true},
      {16777217, 1, 0, false},
      {INT64_MAX, INT64_MAX, 0, false},  // no overflow
      {0, 10, 16384, false},
      {10, -1, 16384, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PictureSizeAccepted(c.width, c.height, c.max_side), c.accepted)
        << c.width << " x " << c.height << " within " << c.max_side;
  }
}

TEST(PictureLimits, AnimationsByTheBytesOfAllFrames) {
  const struct {
    int64_t width, height, frames, max_side;
    bool accepted;
  } cases[] = {
      {2048, 2048, 16, 16384, true},                                     // 16 MiB a frame: 256 MiB in all
      {2048, 2048, 17, 16384, false}, {2048, 2048, 1000, 16384, false},  // 16 GiB
      {100, 100, 1000, 16384, true},  {100, 1, 1, 99, false},
      {8192, 8192, 1, 0, true},  // 256 MiB in one frame
      {8192, 8193, 1, 0, false},      {INT64_MAX, 2, 2, 0, false},
      {1, 1, 0, 16384, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AnimationSizeAccepted(c.width, c.height, c.frames, c.max_side), c.accepted)
        << c.width << " x " << c.height << " x " << c.frames << " within " << c.max_side;
  }
}

}  // namespace
