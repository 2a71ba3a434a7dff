#include "frame/whole_pixels.h"

#include <algorithm>
#include <cmath>

FrameRegion InWholePixels(const FrameRegion& planned, SizeF size, float scale) {
  if (planned.whole) return planned;
  if (IsEmptyRect(planned.area) || scale <= 0) return FrameRegion{};
  // The window's own size in pixels is whole; the rounding only undoes the DIPs' division.
  const float width = std::round(size.width * scale);
  const float height = std::round(size.height * scale);
  const float left = std::max(std::floor(planned.area.left * scale), 0.0f);
  const float top = std::max(std::floor(planned.area.top * scale), 0.0f);
  const float right = std::min(std::ceil(planned.area.right * scale), width);
  const float bottom = std::min(std::ceil(planned.area.bottom * scale), height);
  if (left >= right || top >= bottom) return FrameRegion{};
  if (left <= 0 && top <= 0 && right >= width && bottom >= height) return kWholeWindow;
  return FrameRegion{false, RectF{left / scale, top / scale, right / scale, bottom / scale}};
}
