// The details of a paid order ("order_info"): any reply body, from the request to the
// published details or refusal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shop/order_info.h"
#include "support/fuzz_check.h"
#include "support/inline_shop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InlineShop shop(std::string_view(reinterpret_cast<const char*>(data), size));
  FUZZ_CHECK(StartOrderInfo(shop.context, "SO20240101000001", "13800138000"));
  FUZZ_CHECK(!shop.context.order_info.slot.Running());
  const OrderDetails details = PublishedOrderDetails(shop.context.order_info);
  if (!details.loaded) {
    FUZZ_CHECK(details.card_content.empty() && details.download_link.empty() && details.amount.empty());
  }
  return 0;
}
