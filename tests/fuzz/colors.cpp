// The colour texts of the layout and the discount modals, with any opacity.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/colors.h"
#include "support/fuzz_check.h"

namespace {
bool InUnitRange(float v) { return v >= 0 && v <= 1; }
bool IsUnitColor(const Color& c) { return InUnitRange(c.r) && InUnitRange(c.g) && InUnitRange(c.b) && InUnitRange(c.a); }
// The short syntax's alpha is the opacity as given, unclamped.
bool IsNumber(const Color& c) {
  return !std::isnan(c.r) && !std::isnan(c.g) && !std::isnan(c.b) && !std::isnan(c.a);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const int32_t opacity = input.ConsumeIntegral<int32_t>();
  const float factor = input.ConsumeFloatingPoint<float>();
  const std::string text = input.ConsumeRemainingBytesAsString();

  const Color full = ParseColor(text);
  FUZZ_CHECK(IsUnitColor(full));
  FUZZ_CHECK(IsNumber(ParseHexColor(text, opacity)));
  const Color with_opacity = ParseColorWithOpacity(text, opacity);
  FUZZ_CHECK(IsUnitColor(with_opacity));
  ScaleAlpha(full, factor);
  return 0;
}
