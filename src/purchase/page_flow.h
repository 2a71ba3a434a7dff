#pragma once
// The purchase moves "home" -> "scan" -> "order" here. The steps run on every 16 ms tick: they
// take the results the shop tasks publish in their slots into the session, start the next
// task when its time has come and change the page. They never wait for a task.

#include <string>

#include "purchase/ui_context.h"
#include "session/product_config.h"
#include "session/session_state.h"

// The lookup gives up after this long, and the scan page opens scan_delay_ms later: 8 s in all.
inline constexpr uint32_t kLookupTimeoutMs = 8000 - SessionState::scan_delay_ms;
inline constexpr uint32_t kPayPollPeriodMs = 2000;
inline constexpr uint32_t kOrderInfoRetryMs = 3000;
inline constexpr uint32_t kRefreshDebounceMs = 500;  // QR refresh and channel switch
inline constexpr int32_t kDefaultQrLifetimeS = 120;
inline constexpr float kLookupProgressCeiling = 90;

// How long the lookup's progress animation runs for a loading phase of `lookup_progress_ms`:
// the part before the scan delay, at most the time-out; 0 when there is none.
uint32_t LookupAnimationMs(uint32_t lookup_progress_ms);

// The lifetime of a QR code of the channel: its configured seconds, 120 when not positive.
uint32_t QrLifetimeMs(const ProductConfig& config, const std::string& channel);

// kLookingUp: animates the progress and opens the order page for an existing order, or moves
// on to kOpeningScan when the lookup found none or timed out. kShowingError: ends the error
// display. kOpeningScan: after the scan delay opens the scan page and starts creating the order.
void StepSubmit(UiContext& ui, Tick now);

// Takes over a finished create_order on the scan page of an unpaid order: the order and its
// QR code become current, the QR lifetime starts, the picture download starts when no matrix
// came, and a channel clicked meanwhile is switched to.
void StepOrderCreated(UiContext& ui, Tick now);

// On the scan page until paid: takes a payment status over (paid: the order page, with the
// order that was paid even when it was replaced since) and starts check_pay every 2 s while
// an order's QR code is valid, and once more after it has run out (for a payment made in its
// last moments), for the order on screen and for each watched order of the buyer's phone
// number, one check at a time, the order asked longest ago first (the order on screen on a tie).
void StepPaymentPoll(UiContext& ui, Tick now);

// The longest time between two checks of one order while its code is valid, with `orders`
// orders in the rotation (the one on screen and the watched ones) and a shop that takes up to
// `check_ms` for each answer: its period, then one check of every order in the rotation
// (itself included), each noticed by the next tick.
constexpr uint32_t PayCheckRoundMs(uint32_t orders, uint32_t check_ms, uint32_t tick_ms) {
  return kPayPollPeriodMs + orders * (check_ms + tick_ms);
}

// On the scan page: the QR code expires once its lifetime has passed; its order is then watched
// for its one check after the end.
void StepQrExpiry(UiContext& ui, Tick now);

// On the order page: shows a refund notice (then back to the home page), or asks for the order
// details again 3 s after the last attempt while they have not arrived.
void StepOrderPage(UiContext& ui, Tick now);

// --- The steps the purchase is made of ---
// Clicks, the modal and the layout tool's preview call these. With the tick's steps above they
// are the only writers of the page, the order on screen and its QR code, `paid`, the pending
// channel and the watched orders.

// Past the scan delay of a submit that found no order: the scan page opens, unpaid, with no
// order and no code yet, and the order for the buyer's choices is asked for.
void EnterScanPage(UiContext& ui);

// Why the order on screen gives way to a new one, asked for with the buyer's choices as they
// are now (a switched channel, an accepted discount level are recorded before).
enum class OrderReplacement {
  // Another channel, or a discounted price: the replaced order's code may have been scanned,
  // so while it is valid that order is watched (its payment still counts).
  kChannelSwitch,
  kAcceptedDiscount,
  // A fresh code for an expired one: the expired order is watched since its code ran out (for its
  // one check after the end), and its number stays until the new order arrives, so that a
  // failed creation shows the old code as expired again and the buyer can ask once more.
  kExpiredCodeRefresh,
};

// The order on screen is replaced: its QR code goes at once (nobody can scan and pay it by
// mistake) and a new creation starts; a creation still running becomes stale.
void ReplaceOrder(UiContext& ui, OrderReplacement reason);

// A click on a payment channel. While an order is being created the choice waits for it;
// otherwise a different channel gets a new order (500 ms debounce shared with the QR refresh;
// a phone on cool-down only shows the network toast).
void SelectPayChannel(UiContext& ui, const std::string& channel, Tick now);

// A click on the refresh of an expired QR code: a new order (ReplaceOrder), not while one is
// being created, with the channel switch's debounce and cool-down rule.
void RefreshExpiredCode(UiContext& ui, Tick now);

// The order the buyer has paid becomes the order on screen, also when it was replaced since
// (a channel switch or a refresh): it is paid, and its replacement must not be paid as well.
// The order page opens and asks for its details; the replacement's creation and QR code are
// dropped, and the watch of every other order ends.
void TakePaidOrder(UiContext& ui, const std::string& paid_order_no);

// Called when the buyer goes back to the home page. The QR picture is dropped by the caller's
// `drop_qr_picture` (its download and the image store are the shop's); the caller has
// also discarded the order details and the tasks still running for the order (their
// generations live with the shop tasks). Phone, selection and the current QR matrix survive.
template <typename DropQrPicture>
void ResetToHome(SessionState& s, DropQrPicture drop_qr_picture) {
  s.order_no.clear();
  s.qrcode_url.clear();
  s.qrcode_image_url.clear();
  s.qr_shown_at = 0;
  s.order_discount_level = 0;
  s.active_modal_id.clear();
  s.next_modal_id.clear();
  s.next_modal_level = 0;
  s.offered_level = 0;
  drop_qr_picture();
  s.pending_channel.clear();
  MovePurchase(s, PurchaseMove::kReturnHome);
}

// Back to the home page: ResetToHome with the runtime QR picture dropped, and the creation,
// the details and the payment status still on their way for the order left behind discarded.
// A scan page's order whose code is still valid is watched.
void ReturnToHome(UiContext& ui);
