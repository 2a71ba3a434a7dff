#pragma once
// Animated WebP files made in the test with libwebp's animation encoder (lossless, exact
// colours under transparency), so frame contents and timing are known.

#include <cstdint>
#include <string>
#include <vector>

struct TestFrame {
  std::vector<uint32_t> argb;  // width * height pixels, 0xAARRGGBB, straight alpha
  int32_t duration_ms = 100;
};

// A frame of one colour.
TestFrame SolidFrame(int32_t width, int32_t height, uint32_t argb, int32_t duration_ms);

// The encoded file; empty when the encoder refused.
std::string EncodeAnimatedWebP(int32_t width, int32_t height, const std::vector<TestFrame>& frames);
