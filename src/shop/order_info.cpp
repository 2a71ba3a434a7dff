#include "shop/order_info.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "base/json.h"
#include "session/price_text.h"
#include "shop/shop_identity.h"
#include "shop/shop_request.h"

namespace {
// Longer amounts are cut: the text has to fit its place on the order page.
constexpr size_t kMaxAmountLength = 31;

constexpr int32_t kOrderInfoTimeoutS = 8;

struct OrderInfoAnswer {
  bool found = false;
  bool refused = false;
  std::string refusal_text;
  bool is_card_order = false;
  std::string card_content;
  std::string download_link;
  std::string version_name;
  std::string amount;
};

// A number counts by its integer value, a string by its leading decimal integer.
bool ReadCardOrderFlag(const cJSON* order) {
  const cJSON* item = JsonMember(order, "is_card_order");
  if (cJSON_IsNumber(item)) return JsonInt(item) != 0;
  if (cJSON_IsString(item) && item->valuestring) return std::strtol(item->valuestring, nullptr, 10) != 0;
  return false;
}

std::string ReadAmount(const cJSON* order) {
  const cJSON* item = JsonMember(order, "amount");
  if (cJSON_IsString(item) && item->valuestring) return item->valuestring;
  if (cJSON_IsNumber(item)) return FormatOrderAmount(item->valuedouble);
  return std::string();
}

OrderInfoAnswer ReadOrderInfoReply(const HttpReply& reply) {
  OrderInfoAnswer answer;
  JsonDoc root = ParseShopReply(reply);
  if (!root) return answer;
  const cJSON* order = JsonMember(EnvelopeData(root.get()), "order");
  if (EnvelopeCodeIsZero(root.get()) && cJSON_IsObject(order)) {
    answer.found = true;
    answer.is_card_order = ReadCardOrderFlag(order);
    ReadString(order, "card_content", answer.card_content);
    ReadString(order, "pay_link", answer.download_link);
    ReadString(order, "version_name", answer.version_name);
    answer.amount = ReadAmount(order);
  } else if (EnvelopeRefused(root.get())) {
    answer.refused = true;
    ReadString(root.get(), "msg", answer.refusal_text);
  }
  return answer;
}

// Writes the answer, unless the details were discarded since the request started, and ends
// the run in every case: the running mark belongs to this request, stale or not. True when
// new details were written.
bool WriteOrderInfo(SessionState& s, uint64_t generation, OrderInfoAnswer answer, Tick now) {
  std::lock_guard<std::mutex> hold(s.order_info.lock);
  s.order_info.running = false;
  s.order_info.started_at = now;
  if (s.order_info.generation != generation) return false;
  if (answer.refused) {
    s.order_info.refund_notice_pending = true;
    s.order_info.refund_notice_text = std::move(answer.refusal_text);
  }
  if (!answer.found) return false;
  s.order_info.details.is_card_order = answer.is_card_order;
  s.order_info.details.card_content = std::move(answer.card_content);
  s.order_info.details.download_link = std::move(answer.download_link);
  s.order_info.details.version_name = std::move(answer.version_name);
  s.order_info.details.amount = std::move(answer.amount);
  s.order_info.details.loaded = true;
  return true;
}

void PublishOrderInfo(ShopContext& ctx, uint64_t generation, OrderInfoAnswer answer, Tick now) {
  // The order page reads the details when it draws, and it draws only when asked.
  if (WriteOrderInfo(*ctx.session, generation, std::move(answer), now) && ctx.request_repaint) {
    ctx.request_repaint();
  }
}

void RunOrderInfoTask(ShopContext* ctx, uint64_t generation, const std::string& order_no,
                      const std::string& phone) {
  SessionState& s = *ctx->session;
  PendingTaskGuard counted(s.pending_tasks);
  FailureUnlessPublished failed([&] { PublishOrderInfo(*ctx, generation, OrderInfoAnswer{}, ctx->tick()); });
  OrderInfoAnswer answer = ReadOrderInfoReply(
      ShopRequest(*ctx->transport, s.transport_closing, ShopServerOrigin(), "order_info",
                  "order_no=" + UrlEncode(order_no) + "&phone=" + UrlEncode(phone), kOrderInfoTimeoutS));
  PublishOrderInfo(*ctx, generation, std::move(answer), ctx->tick());
  failed.Dismiss();
}
}  // namespace

std::string FormatOrderAmount(double amount) {
  std::string text = FormatPrice(amount);
  if (text.size() > kMaxAmountLength) text.resize(kMaxAmountLength);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

bool StartOrderInfo(ShopContext& ctx, const std::string& order_no, const std::string& phone) {
  SessionState& s = *ctx.session;
  uint64_t generation;
  {
    std::lock_guard<std::mutex> hold(s.order_info.lock);
    if (s.order_info.running) return false;
    s.order_info.running = true;
    s.order_info.started_at = ctx.tick();
    generation = ctx.session->order_info.generation;
  }
  if (!order_no.empty() && !phone.empty() &&
      StartShopTask(ctx, RunOrderInfoTask, &ctx, generation, order_no, phone)) {
    return true;
  }
  std::lock_guard<std::mutex> hold(s.order_info.lock);
  s.order_info.running = false;
  return false;
}

void DiscardOrderDetails(ShopContext& ctx) {
  SessionState& s = *ctx.session;
  std::lock_guard<std::mutex> hold(s.order_info.lock);
  ++ctx.session->order_info.generation;
  s.order_info.details = OrderDetails{};
  s.order_info.refund_notice_pending = false;
  s.order_info.refund_notice_text.clear();
}
