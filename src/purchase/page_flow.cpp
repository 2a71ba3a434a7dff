#include "purchase/page_flow.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "purchase/desktop_requests.h"
#include "purchase/toast.h"
#include "shop/order_tasks.h"

namespace {

// (1 - (1 - p)^3) x 90 with p the share of the animation done: quick at first, slow near 90.
float EasedLookupProgress(uint32_t elapsed, uint32_t animation_ms) {
  const double span = animation_ms != 0 ? animation_ms : 1;
  const double p = std::min(1.0, elapsed / span);
  const double rest = 1.0 - p;
  return static_cast<float>((1.0 - rest * rest * rest) * kLookupProgressCeiling);
}

void MoveSubmit(SessionState& s, PurchaseMove move, Tick now) {
  MovePurchase(s, move);
  s.submit_state_since = now;
}

// A lookup found a paid order of the phone: its page opens and asks for its details.
void OpenFoundOrder(UiContext& ui, const std::string& found) {
  SessionState& s = *ui.session;
  MovePurchase(s, PurchaseMove::kOpenFoundOrder);
  s.order_no = found;
  s.watched_orders.clear();  // an order page ends the watch
  StartOrderInfo(*ui.shop, s.order_no, s.phone);
}

void StepLookup(UiContext& ui, Tick now) {
  SessionState& s = *ui.session;
  const uint32_t elapsed = now - s.submit_state_since;
  const uint32_t animation_ms = LookupAnimationMs(s.lookup_progress_ms);
  s.lookup_progress = std::min(kLookupProgressCeiling,
                               std::max(s.lookup_progress, EasedLookupProgress(elapsed, animation_ms)));

  const std::optional<OrderLookup> lookup = ui.shop->lookup.Peek();
  const bool done = lookup.has_value();
  if (done && lookup->found) {
    if (elapsed < animation_ms) return;
    const std::string& found = lookup->order_no;
    // A reply that says an order exists but names none gives nothing to show: the order page
    // would wait for details that can never be asked for, with no way back. Such a lookup
    // continues as one that found nothing.
    if (!found.empty()) {
      s.lookup_progress = 100;
      OpenFoundOrder(ui, found);
      return;
    }
  }
  if ((done && elapsed >= animation_ms) || elapsed >= kLookupTimeoutMs) {
    // A lookup that answers after the time-out is not looked at again.
    s.lookup_progress = 100;
    MoveSubmit(s, PurchaseMove::kFindNoOrder, now);
  }
}

// The scan page's unpaid order is about to be replaced or left, or its code has just run out:
// unless it has expired already (then it is watched since) it joins `watched_orders` (a code that
// was never shown is not watched). Watches end after one check past their code's lifetime, on
// an order page, and with the process.
void WatchShownOrder(SessionState& s) {
  if (s.page() != Page::kScan) return;
  if (s.order_no.empty() || s.qr_shown_at == 0 || s.qr_expired()) return;
  for (const WatchedOrder& w : s.watched_orders) {
    if (w.order_no == s.order_no) return;
  }
  WatchedOrder watched;
  watched.order_no = s.order_no;
  watched.phone = s.phone;
  watched.shown_at = s.qr_shown_at;
  watched.lifetime_ms = s.qr_lifetime_ms;
  // Its rhythm goes on from its last check as the order on screen.
  watched.last_asked_at = s.last_pay_poll_at;
  s.watched_orders.push_back(std::move(watched));
}

// The QR code on screen belongs to the order being replaced or left, so it goes (matrix and
// runtime picture), and nobody can scan and pay that order by mistake.
void DropShownQrCode(UiContext& ui) {
  SessionState& s = *ui.session;
  s.qr_matrix_size = 0;
  s.qr_matrix.clear();
  DropQrPicture(*ui.shop);
}

// Starts create_order with the session's phone, version, channel and discount level. A
// creation still outstanding becomes stale: only this request's result becomes the order. A
// thread that cannot be started is published as a failed creation, which StepOrderCreated
// takes over.
void StartSessionOrder(UiContext& ui) {
  SessionState& s = *ui.session;
  StartCreateOrder(*ui.shop, s.phone, s.selected_version_id, s.pay_channel, s.order_discount_level);
}

// The scan page waits for a new order (`move` makes it the one being created): no code is shown
// or valid until it arrives.
void AskForNewOrder(UiContext& ui, PurchaseMove move) {
  SessionState& s = *ui.session;
  MovePurchase(s, move);
  s.qr_shown_at = 0;
  DropShownQrCode(ui);
  StartSessionOrder(ui);
}

// The watch of an order ends once its code has run out and the order has been asked about
// since: a payment made in the code's last moments, after the check before its end, is seen by
// that one check more. A watch made for another phone number than the buyer's now ends too (its
// details are asked for with its own number, and the lookup by that number finds it once paid).
bool WatchEnded(const WatchedOrder& w, Tick now) {
  const uint32_t age = now - w.shown_at;
  if (age < w.lifetime_ms) return false;
  return now - w.last_asked_at <= age - w.lifetime_ms;
}

void DropEndedWatches(SessionState& s, Tick now) {
  auto& watched = s.watched_orders;
  watched.erase(std::remove_if(watched.begin(), watched.end(),
                               [&](const WatchedOrder& w) { return WatchEnded(w, now) || w.phone != s.phone; }),
                watched.end());
}

// The order to ask about next, or null when none is due: of the orders in the rotation (the one
// on screen while its code is valid, and the watched ones) that were not asked for
// kPayPollPeriodMs, the one asked longest ago; the order on screen wins a tie, then the oldest
// watch. With one check at a time and a shop slower than the period, every order is due again
// as soon as an answer lands, so only "longest ago first" keeps each of them asked: an order
// waits for at most one check of each other order (see PayCheckRoundMs).
struct NextCheck {
  const std::string* order_no = nullptr;
  Tick* last_asked_at = nullptr;
};
NextCheck NextOrderToCheck(SessionState& s, Tick now) {
  NextCheck next;
  auto consider = [&](const std::string& order_no, Tick& last_asked_at) {
    const uint32_t waited = now - last_asked_at;
    if (waited < kPayPollPeriodMs) return;
    if (next.order_no && waited <= now - *next.last_asked_at) return;
    next = NextCheck{&order_no, &last_asked_at};
  };
  // The order on screen while its code shows: an expired order kept there while its fresh code
  // is made is not.
  if (!s.order_no.empty() && !s.qr_expired() && !s.order_creating()) consider(s.order_no, s.last_pay_poll_at);
  for (WatchedOrder& w : s.watched_orders) consider(w.order_no, w.last_asked_at);
  return next;
}

}  // namespace

uint32_t LookupAnimationMs(uint32_t lookup_progress_ms) {
  if (lookup_progress_ms <= SessionState::scan_delay_ms) return 0;
  return std::min(lookup_progress_ms - SessionState::scan_delay_ms, kLookupTimeoutMs);
}

uint32_t QrLifetimeMs(const ProductConfig& config, const std::string& channel) {
  int32_t seconds = channel == "alipay" ? config.qr_expire_alipay_s : config.qr_expire_wechat_s;
  if (seconds <= 0) seconds = kDefaultQrLifetimeS;
  // Ticks are 32-bit: a longer lifetime than the tick can measure is the longest it can.
  const uint64_t ms = static_cast<uint64_t>(seconds) * 1000;
  return static_cast<uint32_t>(std::min<uint64_t>(ms, std::numeric_limits<uint32_t>::max()));
}

void StepSubmit(UiContext& ui, Tick now) {
  SessionState& s = *ui.session;
  const uint32_t elapsed = now - s.submit_state_since;
  switch (s.submit_state()) {
    case SubmitState::kLookingUp:
      StepLookup(ui, now);
      break;
    case SubmitState::kShowingError:
      if (elapsed >= s.error_display_ms) MovePurchase(s, PurchaseMove::kEndError);
      break;
    case SubmitState::kOpeningScan:
      if (elapsed >= s.scan_delay_ms) EnterScanPage(ui);
      break;
    case SubmitState::kIdle:
      break;
  }
}

void StepOrderCreated(UiContext& ui, Tick now) {
  SessionState& s = *ui.session;
  std::optional<CreatedOrder> created = ui.shop->create.Take();
  if (!created) return;
  // Only the scan page waits for a new order; another page (a paid order's among them) is left alone.
  if (s.page() != Page::kScan) return;
  const bool ok = !created->order_no.empty();
  if (ok) {
    MovePurchase(s, PurchaseMove::kOrderCreated);
    s.order_no = std::move(created->order_no);
    s.qrcode_url = std::move(created->qrcode_url);
    s.qrcode_image_url = std::move(created->qrcode_image_url);
    s.qr_matrix_size = created->qr_matrix_size;
    s.qr_matrix = std::move(created->qr_matrix);
    s.qr_shown_at = now;
    s.qr_lifetime_ms = QrLifetimeMs(s.config, s.pay_channel);
    if (s.qr_matrix_size <= 0 || s.qr_matrix.empty()) {
      StartQrPictureDownload(*ui.shop, s.qrcode_url, s.qrcode_image_url);
    }
  }
  // A failed creation leaves the scan page without a QR code; the buyer may switch the channel
  // or go back. Only a refresh keeps the order it replaces, whose code has run out: it shows as
  // expired again, so it is not polled and the buyer can ask for a new code once more.
  if (!ok) MovePurchase(s, s.order_no.empty() ? PurchaseMove::kCreationFailed : PurchaseMove::kRefreshFailed);
  if (!s.pending_channel.empty()) {
    const std::string pending = s.pending_channel;
    s.pending_channel.clear();
    if (pending != s.pay_channel) SelectPayChannel(ui, pending, now);
  }
}

void StepPaymentPoll(UiContext& ui, Tick now) {
  SessionState& s = *ui.session;
  if (s.page() != Page::kScan) return;
  if (const std::optional<int32_t> status = ui.shop->pay_check.Take()) {
    // The answer is about the order the check asked about, which may have been replaced since.
    if (*status == 1 && !s.pay_check_order_no.empty()) {
      TakePaidOrder(ui, s.pay_check_order_no);
      return;
    }
  }
  DropEndedWatches(s, now);
  // One check at a time. An expired code is not polled but for its watch's one check after its
  // end (a status already on its way was still taken above).
  if (ui.shop->pay_check.Running()) return;
  const NextCheck next = NextOrderToCheck(s, now);
  if (!next.order_no) return;
  *next.last_asked_at = now;
  const std::string order_no = *next.order_no;
  if (StartPayCheck(*ui.shop, order_no)) s.pay_check_order_no = order_no;
}

void StepQrExpiry(UiContext& ui, Tick now) {
  SessionState& s = *ui.session;
  if (s.page() != Page::kScan || s.qr_shown_at == 0 || s.qr_expired()) return;
  if (now - s.qr_shown_at < s.qr_lifetime_ms) return;
  // Its order is asked about once more, by the watch, for a payment made in its last moments.
  WatchShownOrder(s);
  MovePurchase(s, PurchaseMove::kCodeExpired);
}

void StepOrderPage(UiContext& ui, Tick now) {
  SessionState& s = *ui.session;
  if (s.page() != Page::kOrder) return;
  const std::optional<std::string> refund = TakeRefundNotice(ui.shop->order_info);
  if (refund) {
    const std::string& notice = *refund;
    // The refunded order is finished with: back to a clean home page (no discount level or
    // offer of that order carries over to the next purchase). The page changes before the
    // box, whose own message loop keeps the tick running.
    ReturnToHome(ui);
    ShowNotice(ui, notice.empty() ? "订单已退款" : notice, false);
    return;
  }
  if (OrderDetailsDue(ui.shop->order_info, now, kOrderInfoRetryMs))
    StartOrderInfo(*ui.shop, s.order_no, s.phone);
}

void EnterScanPage(UiContext& ui) {
  SessionState& s = *ui.session;
  s.qrcode_image_url.clear();
  s.order_no.clear();
  s.pending_channel.clear();
  AskForNewOrder(ui, PurchaseMove::kEnterScan);
}

void ReplaceOrder(UiContext& ui, OrderReplacement reason) {
  SessionState& s = *ui.session;
  if (reason != OrderReplacement::kExpiredCodeRefresh) {
    WatchShownOrder(s);
    s.order_no.clear();
  }
  AskForNewOrder(ui, PurchaseMove::kReplaceOrder);
}

void SelectPayChannel(UiContext& ui, const std::string& channel, Tick now) {
  SessionState& s = *ui.session;
  if (channel != "wechat" && channel != "alipay") return;
  if (s.order_creating()) {
    s.pending_channel = channel;
    return;
  }
  if (channel == s.pay_channel) return;
  if (now - s.last_refresh_at < kRefreshDebounceMs) return;
  s.last_refresh_at = now;
  if (PhoneCoolingDown(ui.shop->cooldowns, s.phone, now)) {
    ShowToast(s, kNetworkErrorToast, now);
    return;
  }
  s.pay_channel = channel;
  ReplaceOrder(ui, OrderReplacement::kChannelSwitch);
}

void RefreshExpiredCode(UiContext& ui, Tick now) {
  SessionState& s = *ui.session;
  if (!s.qr_expired()) return;
  if (now - s.last_refresh_at < kRefreshDebounceMs) return;
  s.last_refresh_at = now;
  if (PhoneCoolingDown(ui.shop->cooldowns, s.phone, now)) {
    ShowToast(s, kNetworkErrorToast, now);
    return;
  }
  ReplaceOrder(ui, OrderReplacement::kExpiredCodeRefresh);
}

void TakePaidOrder(UiContext& ui, const std::string& paid_order_no) {
  SessionState& s = *ui.session;
  s.order_no = paid_order_no;
  MovePurchase(s, PurchaseMove::kTakePaid);
  s.watched_orders.clear();
  s.pending_channel.clear();
  DiscardOrderCreation(*ui.shop);
  DropShownQrCode(ui);
  StartOrderInfo(*ui.shop, s.order_no, s.phone);
}

void ReturnToHome(UiContext& ui) {
  SessionState& s = *ui.session;
  // What is still on its way for the order left behind must not reach the next purchase: its
  // creation, its details, and a payment status about it. Its code may have been scanned,
  // though: while that code is valid the order stays watched, asked about again once a scan
  // page of the same phone number shows (the home page finds a paid order by the lookup).
  DiscardOrderCreation(*ui.shop);
  DiscardOrderDetails(*ui.shop);
  s.pay_check_order_no.clear();
  WatchShownOrder(s);
  ResetToHome(s, [&] { DropQrPicture(*ui.shop); });
}
