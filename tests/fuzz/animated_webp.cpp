// The loading animation's decoding: any file, up to the frame bitmaps handed to the surface.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gfx/recording_surface.h"
#include "images/animation.h"
#include "support/fuzz_check.h"

namespace {
// Reads every pixel it is given, so that a short buffer is seen by the address checker, and
// counts the bitmaps alive.
class ReadingSurface : public RecordingSurface {
 public:
  int32_t alive = 0;
  uint32_t sum = 0;
  BitmapHandle CreateBitmap(int32_t width, int32_t height, const uint8_t* pixels, int32_t stride) override {
    for (int32_t row = 0; row < height; ++row) {
      const uint8_t* start = pixels + static_cast<size_t>(row) * static_cast<size_t>(stride);
      for (size_t i = 0; i < static_cast<size_t>(width) * 4; ++i) sum += start[i];
    }
    const BitmapHandle bitmap = RecordingSurface::CreateBitmap(width, height, pixels, stride);
    if (bitmap.valid()) ++alive;
    return bitmap;
  }
  void ReleaseBitmap(BitmapHandle bitmap) override {
    if (bitmap.valid()) --alive;
    RecordingSurface::ReleaseBitmap(bitmap);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadingSurface surface;
  Animation animation;
  if (DecodeAnimatedWebP(std::string_view(reinterpret_cast<const char*>(data), size), surface, animation)) {
    FUZZ_CHECK(!animation.frames.empty() && animation.loaded && animation.total >= 1);
    FUZZ_CHECK(animation.width > 0 && animation.width <= kMaxAnimationSide);
    FUZZ_CHECK(animation.height > 0 && animation.height <= kMaxAnimationSide);
    FUZZ_CHECK(surface.alive == static_cast<int32_t>(animation.frames.size()));
    for (uint32_t now : {0u, 79u, 1000u, 0xFFFFFFFFu}) {
      const int32_t shown = ShownFrameIndex(animation, now);
      FUZZ_CHECK(shown >= 0 && shown < static_cast<int32_t>(animation.frames.size()));
    }
    ReleaseAnimation(animation, surface);
  }
  FUZZ_CHECK(surface.alive == 0);
  return 0;
}
