#pragma once
// The 16 ms step of the main window and the rule that decides what a request to close the
// window does. Both are called by the window procedure; neither touches the window itself.

#include <functional>

#include "purchase/ui_context.h"
#include "session/session_state.h"

// Runs the periodic steps in their fixed order: StepSubmit, StepOrderCreated, StepPaymentPoll,
// StepQrExpiry, StepModal, StepOrderPage. The window procedure then invalidates only the part
// of the window that StaleRegion names, and nothing when it names none.
void OnTick(UiContext& ui, Tick now);

// A second close request within this long of one that an offer intercepted closes the window.
inline constexpr uint32_t kClosePassThroughMs = 5000;

enum class CloseRequestDecision {
  kIgnore,  // a discount modal is on screen or animating: nothing happens
  kOffer,   // a discount offer opened instead: keep the window, repaint it
  // Close: the window is destroyed at once, whichever path the request came by. SC_CLOSE is
  // not left to its default handling, which would send WM_CLOSE: that path's stamp is its
  // own, so the rule would run again and offer once more instead of closing.
  kProceed,
};

// The two ways a close request reaches the window: WM_SYSCOMMAND with SC_CLOSE (title bar's
// close box, Alt+F4, the taskbar) and WM_CLOSE (sent by other programs).
enum class CloseRequestPath { kSysCommand, kCloseMessage };

// Opens a discount offer if one is due; true when a modal is now being shown.
using TryOfferDiscountFn = std::function<bool(SessionState& session, Tick now)>;

// The close request rule. `stamp` is the time stamp of the path the request came by
// (`close_intercepted_at` for WM_CLOSE, `syscommand_close_intercepted_at` for SC_CLOSE);
// 0 means none.
CloseRequestDecision HandleCloseRequest(SessionState& session, Tick now, Tick& stamp,
                                        const TryOfferDiscountFn& try_offer_discount);

// The window's close request: the rule above on the path's own stamp, with the discount offer.
CloseRequestDecision RequestClose(SessionState& session, CloseRequestPath path, Tick now);
