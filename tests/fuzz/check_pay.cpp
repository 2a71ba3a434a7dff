// The payment status ("check_pay"): any reply body, from the request to the published status.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shop/pay_check.h"
#include "support/fuzz_check.h"
#include "support/inline_shop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InlineShop shop(std::string_view(reinterpret_cast<const char*>(data), size));
  FUZZ_CHECK(StartPayCheck(shop.context, "SO20240101000001"));
  FUZZ_CHECK(shop.context.pay_check.Peek().has_value());
  FUZZ_CHECK(!shop.context.pay_check.Running());
  return 0;
}
