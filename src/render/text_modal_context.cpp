/*
 * Converts session and modal context values into what painting needs: prices for the templates,
 * faded colours, content edges and integers held in range. Each function only reads its arguments.
 */
#include "render/text_modal_context.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gfx/colors.h"
#include "session/session_state.h"

PriceValues PriceValuesOf(const SessionState& session) {
  return PriceValues{session.original_price, session.new_price, session.discount_amount};
}

Color ModalColor(const ModalDrawContext& context, std::string_view text) {
  // Clamping keeps an opacity outside 0 to 1 from pushing the alpha out of range.
  return ScaleAlpha(ParseColor(text), std::clamp(context.opacity, 0.0f, 1.0f));
}

float ModalContentLeft(const ModalDrawContext& context) {
  // Widened to 64 bits before adding, so extreme coordinates cannot overflow int32_t.
  return static_cast<float>(int64_t{context.box_left} + context.padding_left);
}

float ModalContentRight(const ModalDrawContext& context) {
  return static_cast<float>(int64_t{context.box_left} + context.box_width - context.padding_right);
}

int32_t SaturatedInt(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t RoundedInt(double value) {
  // NaN must be caught first, since it passes through the clamp unchanged and has no integer
  // value.
  if (std::isnan(value)) return 0;
  const double clamped =
      std::clamp<double>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  return static_cast<int32_t>(std::llround(clamped));
}
