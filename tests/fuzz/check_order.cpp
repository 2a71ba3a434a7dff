// The order lookup ("check_order"): any reply body, from the request to the published answer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "shop/order_lookup.h"
#include "support/fuzz_check.h"
#include "support/inline_shop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InlineShop shop(std::string_view(reinterpret_cast<const char*>(data), size));
  FUZZ_CHECK(StartOrderLookup(shop.context, "13800138000"));
  const std::optional<OrderLookup> lookup = shop.context.lookup.Peek();
  FUZZ_CHECK(lookup.has_value());
  if (!lookup->found) FUZZ_CHECK(lookup->order_no.empty());
  return 0;
}
