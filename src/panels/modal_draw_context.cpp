/*
 * Derives from a modal's shared drawing state its faded colours, bounded corner radii and the
 * float edges of its content box.
 */
#include "panels/modal_draw_context.h"

#include <algorithm>

#include "gfx/colors.h"

Color ModalColor(const ModalDrawContext& context, std::string_view text) {
  return ScaleAlpha(ParseColor(text), context.opacity);
}

float FittedRadius(double radius, const RectF& rect) {
  const double half = std::min(rect.right - rect.left, rect.bottom - rect.top) / 2.0;
  // The negated tests also turn a NaN radius or side into 0, which `<= 0` would let through.
  if (!(radius > 0) || !(half > 0)) return 0;
  return static_cast<float>(std::min(radius, half));
}

float ModalContentLeft(const ModalDrawContext& context) {
  return static_cast<float>(int64_t{context.box_left} + context.padding_left);
}

float ModalContentRight(const ModalDrawContext& context) {
  return static_cast<float>(int64_t{context.box_left} + context.box_width - context.padding_right);
}
