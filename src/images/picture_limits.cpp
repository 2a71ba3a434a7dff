/*
 * Checks picture dimensions in 64-bit arithmetic, bounding each side before the two are
 * multiplied. Both public checks share the side test, then apply their own memory limit.
 */
#include "images/picture_limits.h"

namespace {

bool SidesAccepted(int64_t width, int64_t height, int64_t max_side) {
  if (width < 1 || height < 1) return false;
  return max_side <= 0 || (width <= max_side && height <= max_side);
}

}  // namespace

bool PictureSizeAccepted(int64_t width, int64_t height, int64_t max_side) {
  // Each side is first bounded by the pixel count, so the product cannot overflow.
  return SidesAccepted(width, height, max_side) && width <= kMaxPicturePixels &&
         height <= kMaxPicturePixels && width * height <= kMaxPicturePixels;
}

bool AnimationSizeAccepted(int64_t width, int64_t height, int64_t frames, int64_t max_side) {
  if (!SidesAccepted(width, height, max_side) || frames < 1) return false;
  const int64_t frame_bytes_limit = kMaxAnimationBytes / 4;
  if (width > frame_bytes_limit || height > frame_bytes_limit || width * height > frame_bytes_limit)
    return false;
  // Dividing the limit avoids multiplying by an unbounded frame count: 100 frames leave 2684354
  // bytes each, so 800 x 800 (2560000) fits.
  return width * height * 4 <= kMaxAnimationBytes / frames;
}
