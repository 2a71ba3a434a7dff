// The details of a paid order ("order_info"): any reply body, from the request to the
// published details or refusal.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "shop/order_info.h"
#include "support/fuzz_check.h"
#include "support/inline_shop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InlineShop shop(std::string_view(reinterpret_cast<const char*>(data), size));
  FUZZ_CHECK(StartOrderInfo(shop.context, "SO20240101000001", "13800138000"));
  SessionState& s = shop.session;
  std::lock_guard<std::mutex> hold(s.order_info.lock);
  FUZZ_CHECK(!s.order_info.running);
  if (!s.order_info.details.loaded) {
    FUZZ_CHECK(s.order_info.details.card_content.empty() && s.order_info.details.download_link.empty() && s.order_info.details.amount.empty());
  }
  return 0;
}
