#pragma once
// The details of a paid order ("order_info"): card content, download link, version name and
// amount, or the shop's refusal, which the page flow shows as a refunded order. Runs as a
// background task, one at a time, that hands its answer over in the context's `order_info`.

#include <atomic>
#include <optional>
#include <string>

#include "session/session_state.h"
#include "shop/task_slot.h"

struct ShopContext;

// What the order page has been told: the details, and a refusal not yet shown.
struct OrderInfoResult {
  OrderDetails details;
  bool refund_notice_pending = false;
  std::string refund_notice_text;
};

// Unlike the other tasks' results, the details stay when they are asked for again and when a
// later answer brings none: they are dropped only by DiscardOrderDetails.
struct OrderInfoSlot {
  TaskSlot<OrderInfoResult> slot;
  // When the last request began or ended, stale or not; written under the slot's lock.
  std::atomic<Tick> started_at{0};
};

// Unless a request is outstanding (then false, nothing changes), marks one as running from
// now. Then starts the task when the order number and the phone are both non-empty;
// otherwise, or when no thread could be started, ends the run again (the start time stays,
// so the page flow's retry waits its period) and returns false.
bool StartOrderInfo(ShopContext& ctx, const std::string& order_no, const std::string& phone);

// The buyer has left the order (back to the home page): its details, a refusal notice not yet
// shown, and whatever a request still running brings back are dropped, so that the next
// order page starts empty. The running request still keeps the next one out until it ends.
void DiscardOrderDetails(ShopContext& ctx);

// A copy of the details delivered so far (empty when none).
OrderDetails PublishedOrderDetails(const OrderInfoSlot& info);

// The text of a refusal not yet shown, taken out; none when there is none.
std::optional<std::string> TakeRefundNotice(OrderInfoSlot& info);

// Whether the details should be asked for again at `now`: none have arrived, no request is
// outstanding, and the last one began or ended at least `retry_ms` ago.
bool OrderDetailsDue(const OrderInfoSlot& info, Tick now, uint32_t retry_ms);

// An "amount" number as text: two decimals, then the trailing zeros of the fraction and a
// bare point dropped ("12", "12.5", "12.05"). At most 31 characters.
std::string FormatOrderAmount(double amount);
