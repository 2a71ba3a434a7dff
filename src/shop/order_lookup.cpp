/*
 * Asks the shop about a phone number on a background thread and publishes the answer for the run
 * that StartOrderLookup began. The reply is read into two separate outcomes: the order found,
 * which goes to the slot, and a refusal, which only puts the phone on cool-down.
 */
#include "shop/order_lookup.h"

#include <cstdint>

#include "base/json.h"
#include "shop/phone_cooldown.h"
#include "shop/shop_context.h"
#include "shop/shop_identity.h"
#include "shop/shop_request.h"
#include "shop/slot_task.h"

namespace {
constexpr int32_t kCheckOrderTimeoutS = 10;

using LookupSlot = TaskSlot<OrderLookup>;

struct LookupAnswer {
  OrderLookup lookup;
  bool refused = false;
};

LookupAnswer ReadCheckOrderReply(const HttpReply& reply) {
  LookupAnswer answer;
  JsonDoc root = ParseShopReply(reply);
  // An unreadable reply counts as neither found nor refused, so it does not block the phone.
  if (!root) return answer;
  answer.refused = EnvelopeRefused(root.get());
  // "data" counts whatever "code" says: a refused number may still have an order.
  const cJSON* data = EnvelopeData(root.get());
  if (cJSON_IsTrue(JsonMember(data, "exists"))) {
    answer.lookup.found = true;
    ReadString(data, "order_no", answer.lookup.order_no);
  }
  return answer;
}

void RunOrderLookupTask(const TaskTools& tools, LookupSlot* slot, PhoneCooldowns* cooldowns,
                        LookupSlot::Run run, const std::string& product_code, const std::string& phone) {
  RunSlotTask(
      *tools.lifecycle, *slot, run,
      [&] {
        const std::string parameters = "code=" + product_code + "&phone=" + phone;
        LookupAnswer answer =
            ReadCheckOrderReply(ShopRequest(*tools.transport, tools.lifecycle->closing, ShopServerOrigin(),
                                            "check_order", parameters, kCheckOrderTimeoutS));
        // This runs before the answer is returned for publication, so the cool-down is already in
        // place when the answer can be seen. The run is not checked here, so a stale lookup that
        // was refused blocks its phone too.
        if (answer.refused) BlockPhone(*cooldowns, phone, tools.tick());
        return answer.lookup;
      },
      OrderLookup{});
}
}  // namespace

bool StartOrderLookup(ShopContext& ctx, const std::string& phone) {
  const LookupSlot::Run run = ctx.lookup.Begin();
  return StartSlotTask(ctx.start_thread, ctx.lookup, run, std::optional<OrderLookup>(OrderLookup{}),
                       RunOrderLookupTask, ToolsOf(ctx), &ctx.lookup, &ctx.cooldowns, run,
                       ctx.product->product_code, phone);
}
