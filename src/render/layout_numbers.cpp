/*
 * Brings wide integers and doubles into the 32-bit range by clamping before the cast, so the cast
 * cannot overflow.
 */
#include "render/layout_numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

int32_t SaturatedInt(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t RoundedInt(double value) {
  // Tested first because clamp would let NaN through to llround, which has no defined result for
  // it.
  if (std::isnan(value)) return 0;
  const double clamped =
      std::clamp<double>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(std::llround(clamped));
}
