#pragma once
// The 16 ms step of the main window and the rule that decides what a request to close the
// window does. Both are called by the window procedure; neither touches the window itself.

#include <functional>

#include "session/session_state.h"
#include "ui/ui_context.h"

// Runs the periodic steps in their fixed order: StepSubmit, StepOrderCreated, StepPaymentPoll,
// StepQrExpiry, (the discount modal's step, once it exists), StepOrderPage. The window
// procedure then invalidates the window.
void OnTick(UiContext& ui, Tick now);

// A second close request within this long of one that an offer intercepted closes the window.
inline constexpr uint32_t kClosePassThroughMs = 5000;

enum class CloseRequestDecision {
  kIgnore,   // a discount modal is on screen or animating: nothing happens
  kOffer,    // a discount offer opened instead: keep the window, repaint it
  kProceed,  // close: DestroyWindow for WM_CLOSE, the default handling for SC_CLOSE
};

// Opens a discount offer if one is due; true when a modal is now being shown.
using TryOfferDiscountFn = std::function<bool(SessionState& session, Tick now)>;

// The close request rule. `stamp` is the time stamp of the path the request came by
// (`close_intercepted_at` for WM_CLOSE, `syscommand_close_intercepted_at` for SC_CLOSE);
// 0 means none.
CloseRequestDecision HandleCloseRequest(SessionState& session, Tick now, Tick& stamp,
                                        const TryOfferDiscountFn& try_offer_discount);

// The discount offer of the close request. No offer exists yet, so it never opens one.
bool TryOfferDiscount(SessionState& session, Tick now);
