#include "shop/pay_check.h"

#include <cstdint>

#include "base/json.h"
#include "shop/shop_context.h"
#include "shop/shop_identity.h"
#include "shop/shop_request.h"
#include "shop/slot_task.h"

namespace {
using PayCheckSlot = TaskSlot<int32_t>;

int32_t ReadPayStatus(const HttpReply& reply) {
  JsonDoc root = ParseShopReply(reply);
  // A failed request, an unreadable body and a refusing envelope all read as 0, the same number
  // that an exception in the task publishes.
  if (!root || !EnvelopeCodeIsZero(root.get())) return 0;
  int32_t status = 0;
  ReadInt(EnvelopeData(root.get()), "pay_status", status);
  return status;
}

void RunPayCheckTask(const TaskTools& tools, PayCheckSlot* slot, PayCheckSlot::Run run,
                     const std::string& order_no) {
  RunSlotTask(
      *tools.lifecycle, *slot, run,
      [&] {
        return ReadPayStatus(ShopRequest(*tools.transport, tools.lifecycle->closing, ShopServerOrigin(),
                                         "check_pay", "order_no=" + UrlEncode(order_no), kCheckPayTimeoutS));
      },
      int32_t{0});
}
}  // namespace

bool StartPayCheck(ShopContext& ctx, const std::string& order_no) {
  if (order_no.empty()) return false;
  const std::optional<PayCheckSlot::Run> run = ctx.pay_check.BeginAlone();
  if (!run) return false;
  return StartSlotTask(ctx.start_thread, ctx.pay_check, *run, std::optional<int32_t>(), RunPayCheckTask,
                       ToolsOf(ctx), &ctx.pay_check, *run, order_no);
}
