#pragma once
// The purchase moves "home" -> "scan" -> "order" here. The steps run on every 16 ms tick: they
// take the results the shop tasks publish in their slots into the session, start the next
// task when its time has come and change the page. They never wait for a task.

#include <string>

#include "session/product_config.h"
#include "session/session_state.h"
#include "ui/ui_context.h"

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
// an order's QR code is valid, for the order on screen and for each watched order of the
// buyer's phone number, one check at a time (the order on screen first).
void StepPaymentPoll(UiContext& ui, Tick now);

// The scan page's unpaid order is about to be replaced or left: while its code is valid it
// joins `watched_orders` (a code that was never shown, or has expired, is not watched). Watches end
// with their code's lifetime, on an order page, and with the process.
void WatchShownOrder(SessionState& s);

// On the scan page: the QR code expires once its lifetime has passed.
void StepQrExpiry(UiContext& ui, Tick now);

// On the order page: shows a refund notice (then back to the home page), or asks for the order
// details again 3 s after the last attempt while they have not arrived.
void StepOrderPage(UiContext& ui, Tick now);

// A click on a payment channel. While an order is being created the choice waits for it;
// otherwise a different channel gets a new order (500 ms debounce shared with the QR refresh).
void SelectPayChannel(UiContext& ui, const std::string& channel, Tick now);

// Back to the home page: ResetToHome with the runtime QR picture dropped, and the creation,
// the details and the payment status still on their way for the order left behind discarded.
// A scan page's order whose code is still valid is watched (WatchShownOrder).
void ReturnToHome(UiContext& ui);

// A new order is about to be created: the QR code on screen belongs to the order it replaces,
// so it goes (matrix and runtime picture), and nobody can scan and pay the old order by mistake.
void DropShownQrCode(UiContext& ui);

// Starts create_order with the session's phone, version, channel and discount level. A
// creation already running is made stale: only the newest request becomes the order.
void StartSessionOrder(UiContext& ui);
