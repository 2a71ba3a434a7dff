#include "shop/order_lookup.h"

#include <cstdint>
#include <mutex>

#include "base/json.h"
#include "shop/phone_cooldown.h"
#include "shop/shop_identity.h"
#include "shop/shop_request.h"

namespace {
constexpr int32_t kCheckOrderTimeoutS = 10;

struct LookupAnswer {
  bool found = false;
  bool refused = false;
  std::string order_no;
};

LookupAnswer ReadCheckOrderReply(const HttpReply& reply) {
  LookupAnswer answer;
  JsonDoc root = ParseShopReply(reply);
  if (!root) return answer;
  answer.refused = EnvelopeRefused(root.get());
  // "data" counts whatever "code" says: a refused number may still have an order.
  const cJSON* data = EnvelopeData(root.get());
  if (cJSON_IsTrue(JsonMember(data, "exists"))) {
    answer.found = true;
    ReadString(data, "order_no", answer.order_no);
  }
  return answer;
}

// Writes the answer and raises the flags, unless a newer lookup has been started meanwhile.
// The flags are raised inside the lock so that a start cannot slip between the generation
// test and the publication.
void PublishLookup(ShopContext& ctx, uint64_t generation, const LookupAnswer& answer) {
  SessionState& s = *ctx.session;
  std::lock_guard<std::mutex> hold(s.lookup.lock);
  if (ctx.session->lookup.generation != generation) return;
  s.lookup.order_no = answer.order_no;
  s.lookup.found.exchange(answer.found);
  s.lookup.done.exchange(true);
}

void RunOrderLookupTask(ShopContext* ctx, uint64_t generation, const std::string& phone) {
  SessionState& s = *ctx->session;
  PendingTaskGuard counted(s.pending_tasks);
  FailureUnlessPublished failed([&] { PublishLookup(*ctx, generation, LookupAnswer{}); });
  const std::string parameters = "code=" + s.product_code + "&phone=" + phone;
  LookupAnswer answer =
      ReadCheckOrderReply(ShopRequest(*ctx->transport, s.transport_closing, ShopServerOrigin(), "check_order",
                                      parameters, kCheckOrderTimeoutS));
  if (answer.refused) BlockPhone(s, phone, ctx->tick());
  PublishLookup(*ctx, generation, answer);
  failed.Dismiss();
}
}  // namespace

bool StartOrderLookup(ShopContext& ctx, const std::string& phone) {
  SessionState& s = *ctx.session;
  uint64_t generation;
  {
    std::lock_guard<std::mutex> hold(s.lookup.lock);
    generation = ++ctx.session->lookup.generation;
    s.lookup.found.exchange(false);
    s.lookup.done.exchange(false);
  }
  if (StartShopTask(ctx, RunOrderLookupTask, &ctx, generation, phone)) return true;
  PublishLookup(ctx, generation, LookupAnswer{});
  return false;
}
