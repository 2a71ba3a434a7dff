/*
 * Fetches one order's details and merges them into a slot that the task's thread and its callers
 * share under the slot's lock. StartOrderInfo claims the single run, RunOrderInfoTask sends the
 * request and reads the reply, and WriteOrderInfo stores the answer if the run is still current.
 * The run is ended even when its answer is dropped, since a run left marked would block the next
 * request. Readers then copy the details or take the refusal notice out of the same slot.
 */
#include "shop/order_info.h"

#include <cstdint>
#include <cstdlib>

#include "base/json.h"
#include "session/price_text.h"
#include "shop/shop_context.h"
#include "shop/shop_identity.h"
#include "shop/shop_request.h"
#include "shop/slot_task.h"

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
  // Text without a leading number, such as "true", converts to 0 and so reads as no card order.
  if (cJSON_IsString(item) && item->valuestring) return std::strtol(item->valuestring, nullptr, 10) != 0;
  return false;
}

// A string is passed on exactly as the shop wrote it; only a number goes through
// FormatOrderAmount, so 12.5 gives "12.5" while the string "12.50" keeps its zero.
std::string ReadOrderAmount(const cJSON* order) {
  const cJSON* item = JsonMember(order, "amount");
  if (cJSON_IsString(item) && item->valuestring) return item->valuestring;
  if (cJSON_IsNumber(item)) return FormatOrderAmount(item->valuedouble);
  return std::string();
}

// At most one of `found` and `refused` is set. A reply that cannot be parsed sets neither, so the
// details stay unloaded and OrderDetailsDue lets the request be repeated.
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
    answer.amount = ReadOrderAmount(order);
  } else if (EnvelopeRefused(root.get())) {
    answer.refused = true;
    ReadString(root.get(), "msg", answer.refusal_text);
  }
  return answer;
}

using InfoState = TaskSlot<OrderInfoResult>::State;
using InfoRun = TaskSlot<OrderInfoResult>::Run;

// Writes the answer, unless the details were discarded since the request started, and ends
// the run in every case: the running mark belongs to this request, stale or not. True when
// new details were written.
bool WriteOrderInfo(OrderInfoSlot& info, InfoRun run, OrderInfoAnswer answer, Tick now) {
  return info.slot.Locked([&](InfoState& state) {
    // Has to come before the check for a stale run: StartOrderInfo refuses while the mark is set,
    // and a discarded request must release it too.
    state.EndRun(run);
    // The retry period restarts at the end of the request: begun at tick 1000 and ended at 5000,
    // with a retry of 3000 it is due again at 8000.
    info.started_at.store(now);
    if (!state.Current(run)) return false;
    // An existing result is kept rather than replaced, so a later answer without details cannot
    // wipe those already shown.
    if (!state.result) state.result.emplace();
    OrderInfoResult& result = *state.result;
    if (answer.refused) {
      result.refund_notice_pending = true;
      result.refund_notice_text = std::move(answer.refusal_text);
    }
    // A refusal stops here as well: its notice is stored above, but earlier details stay as they
    // are and no repaint is asked for.
    if (!answer.found) return false;
    result.details.is_card_order = answer.is_card_order;
    result.details.card_content = std::move(answer.card_content);
    result.details.download_link = std::move(answer.download_link);
    result.details.version_name = std::move(answer.version_name);
    result.details.amount = std::move(answer.amount);
    result.details.loaded = true;
    return true;
  });
}

// The repaint is requested after WriteOrderInfo has returned and so outside the slot's lock, which
// the reader of the details needs in its turn.
void PublishOrderInfo(const TaskTools& tools, OrderInfoSlot& info, InfoRun run, OrderInfoAnswer answer,
                      Tick now) {
  // The order page reads the details when it draws, and it draws only when asked.
  if (WriteOrderInfo(info, run, std::move(answer), now) && tools.request_repaint) tools.request_repaint();
}

void RunOrderInfoTask(const TaskTools& tools, OrderInfoSlot* info, InfoRun run, const std::string& order_no,
                      const std::string& phone) {
  // Declared before the failure guard and therefore destroyed after it: the task still counts as
  // pending while a failure is being published.
  PendingTaskGuard counted(tools.lifecycle->pending);
  // If the request or the parsing throws, this publishes an empty answer for the same run, which
  // ends the run and leaves earlier details in place.
  FailureUnlessPublished failed(
      [&] { PublishOrderInfo(tools, *info, run, OrderInfoAnswer{}, tools.tick()); });
  OrderInfoAnswer answer = ReadOrderInfoReply(
      ShopRequest(*tools.transport, tools.lifecycle->closing, ShopServerOrigin(), "order_info",
                  "order_no=" + UrlEncode(order_no) + "&phone=" + UrlEncode(phone), kOrderInfoTimeoutS));
  PublishOrderInfo(tools, *info, run, std::move(answer), tools.tick());
  failed.Dismiss();
}
}  // namespace

std::string FormatOrderAmount(double amount) {
  std::string text = FormatPrice(amount);
  if (text.size() > kMaxAmountLength) text.resize(kMaxAmountLength);
  // Only text with a point is trimmed: the zeros of a whole number must stay, and empty text never
  // reaches back(). "12.50" becomes "12.5"; "12.00" loses both zeros and then the point, giving
  // "12".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

bool StartOrderInfo(ShopContext& ctx, const std::string& order_no, const std::string& phone) {
  OrderInfoSlot& info = ctx.order_info;
  // Testing the mark and setting it happen under one lock, so two requests cannot both begin.
  const std::optional<InfoRun> run = info.slot.Locked([&](InfoState& state) -> std::optional<InfoRun> {
    if (state.running) return std::nullopt;
    info.started_at.store(ctx.tick());
    // The details stay: they are asked for again only while they have not arrived.
    return state.BeginRun();
  });
  if (!run) return false;
  // Checked only after the run has begun, so that the start time is already set and the next
  // attempt waits its period instead of following at once.
  if (order_no.empty() || phone.empty()) {
    info.slot.End(*run);
    return false;
  }
  // The empty optional means there is no failure result to publish, unlike in the order lookup:
  // details already held must survive a refused thread.
  return StartSlotTask(ctx.start_thread, info.slot, *run, std::optional<OrderInfoResult>(), RunOrderInfoTask,
                       ToolsOf(ctx), &info, *run, order_no, phone);
}

void DiscardOrderDetails(ShopContext& ctx) { ctx.order_info.slot.Discard(); }

OrderDetails PublishedOrderDetails(const OrderInfoSlot& info) {
  return info.slot.Locked(
      [](const InfoState& state) { return state.result ? state.result->details : OrderDetails{}; });
}

std::optional<std::string> TakeRefundNotice(OrderInfoSlot& info) {
  return info.slot.Locked([](InfoState& state) -> std::optional<std::string> {
    // Test and reset share one lock, so a notice is handed out once; the details beside it are not
    // touched.
    if (!state.result || !state.result->refund_notice_pending) return std::nullopt;
    state.result->refund_notice_pending = false;
    std::string text = std::move(state.result->refund_notice_text);
    state.result->refund_notice_text.clear();
    return text;
  });
}

bool OrderDetailsDue(const OrderInfoSlot& info, Tick now, uint32_t retry_ms) {
  return info.slot.Locked([&](const InfoState& state) {
    const bool loaded = state.result && state.result->details.loaded;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it
    // gives 512 ms.
    return !loaded && !state.running && now - info.started_at.load() >= retry_ms;
  });
}
