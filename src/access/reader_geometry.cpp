#include "access/reader_geometry.h"

#include <cmath>

namespace {

float Scale(int32_t dpi) { return static_cast<float>(dpi > 0 ? dpi : 96) / 96.0f; }

int32_t Down(float pixels) { return static_cast<int32_t>(std::floor(pixels)); }
int32_t Up(float pixels) { return static_cast<int32_t>(std::ceil(pixels)); }

}  // namespace

PixelRect PixelsInView(const RectF& rect, PointF origin, int32_t dpi) {
  const float scale = Scale(dpi);
  return PixelRect{Down((rect.left - origin.x) * scale), Down((rect.top - origin.y) * scale),
                   Up((rect.right - origin.x) * scale), Up((rect.bottom - origin.y) * scale)};
}

PointF DipsInView(int32_t x, int32_t y, PointF origin, int32_t dpi) {
  const float scale = Scale(dpi);
  return PointF{static_cast<float>(x) / scale + origin.x, static_cast<float>(y) / scale + origin.y};
}
