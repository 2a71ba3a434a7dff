#include "shop/pay_check.h"

#include <cstdint>

#include "base/json.h"
#include "shop/shop_identity.h"
#include "shop/shop_request.h"

namespace {
constexpr int32_t kCheckPayTimeoutS = 8;

int32_t ReadPayStatus(const HttpReply& reply) {
  JsonDoc root = ParseShopReply(reply);
  if (!root || !EnvelopeCodeIsZero(root.get())) return 0;
  int32_t status = 0;
  ReadInt(EnvelopeData(root.get()), "pay_status", status);
  return status;
}

void PublishPayStatus(SessionState& s, int32_t status) {
  s.pay_check.status.exchange(status);
  s.pay_check.done.exchange(true);
  s.pay_check.running.exchange(false);
}

void RunPayCheckTask(ShopContext* ctx, const std::string& order_no) {
  SessionState& s = *ctx->session;
  PendingTaskGuard counted(s.pending_tasks);
  FailureUnlessPublished failed([&] { PublishPayStatus(s, 0); });
  int32_t status =
      ReadPayStatus(ShopRequest(*ctx->transport, s.transport_closing, ShopServerOrigin(), "check_pay",
                                "order_no=" + UrlEncode(order_no), kCheckPayTimeoutS));
  PublishPayStatus(s, status);
  failed.Dismiss();
}
}  // namespace

bool StartPayCheck(ShopContext& ctx, const std::string& order_no) {
  SessionState& s = *ctx.session;
  if (order_no.empty()) return false;
  if (s.pay_check.running.exchange(true)) return false;
  s.pay_check.done.exchange(false);
  if (StartShopTask(ctx, RunPayCheckTask, &ctx, order_no)) return true;
  s.pay_check.running.exchange(false);
  return false;
}
