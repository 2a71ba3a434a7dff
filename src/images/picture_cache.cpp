/*
 * Makes bitmaps on the drawing surface and gives back those the cache holds. Decoded pixels are
 * checked before the surface reads them, and ReleaseAll also forgets failed attempts, so later
 * calls start afresh.
 */
#include "images/picture_cache.h"

#include <vector>

#include "images/picture_limits.h"

void ReleaseAll(PictureCache& cache, DrawingSurface& surface) {
  for (auto& entry : cache.bitmaps) surface.ReleaseBitmap(entry.second);
  cache.bitmaps.clear();
  for (auto& entry : cache.animations) ReleaseAnimation(entry.second, surface);
  cache.animations.clear();
  if (cache.placeholder.valid()) surface.ReleaseBitmap(cache.placeholder);
  cache.placeholder = BitmapHandle{};
  cache.placeholder_tried = false;
  cache.failed.clear();
  cache.file_retry_at.clear();
}

BitmapHandle EnsurePlaceholder(PictureCache& cache, DrawingSurface& surface) {
  if (cache.placeholder_tried) return cache.placeholder;
  // Set before the attempt, so a failed creation counts too and later calls return the invalid
  // handle without filling the pixels again.
  cache.placeholder_tried = true;
  std::vector<uint8_t> pixels(size_t{kPlaceholderSide} * kPlaceholderSide * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i + 0] = kPlaceholderPixel & 0xFF;
    pixels[i + 1] = (kPlaceholderPixel >> 8) & 0xFF;
    pixels[i + 2] = (kPlaceholderPixel >> 16) & 0xFF;
    pixels[i + 3] = (kPlaceholderPixel >> 24) & 0xFF;
  }
  cache.placeholder =
      surface.CreateBitmap(kPlaceholderSide, kPlaceholderSide, pixels.data(), kPlaceholderSide * 4);
  return cache.placeholder;
}

BitmapHandle BitmapFromPicture(DrawingSurface& surface, const DecodedPicture& picture) {
  if (!PictureSizeAccepted(picture.width, picture.height, surface.MaxBitmapSide())) return {};
  const int64_t stride = int64_t{picture.width} * 4;
  // The surface gets a bare pointer, so the buffer must hold exactly stride * height bytes: a 2 x
  // 3 picture needs 8 * 3 = 24.
  if (stride > INT32_MAX ||
      static_cast<uint64_t>(stride) * static_cast<uint64_t>(picture.height) != picture.bgra.size()) {
    return {};
  }
  return surface.CreateBitmap(picture.width, picture.height, picture.bgra.data(),
                              static_cast<int32_t>(stride));
}
