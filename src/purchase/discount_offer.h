#pragma once
// The discount offers that try to keep the sale when the buyer closes the window on the scan
// page before paying. Level 1 is the modal "first_discount_modal", level 2
// "second_discount_modal", both defined on the scan page of the layout. Accepting an offer
// creates the order anew at the discounted price; rejecting one may lead to the other.
// Everything here runs on the user interface thread.

#include <cstdint>

#include "panels/discount_modal_panel.h"
#include "purchase/ui_context.h"
#include "session/session_state.h"

inline constexpr uint32_t kModalOpeningMs = kModalFadeMs;
inline constexpr uint32_t kModalClosingMs = kModalFadeMs;
inline constexpr uint32_t kModalSwitchingMs = 80;
inline constexpr const char* kFirstDiscountModalId = "first_discount_modal";
inline constexpr const char* kSecondDiscountModalId = "second_discount_modal";

// Called by a close request of the window; true when the request is to be swallowed because a
// modal is (now) on screen. Only the scan page of an unpaid order offers: the first request
// of an order offers level 1 when its amount is set (else level 2), later ones level 2 when
// its amount is set (else level 1).
bool TryOfferDiscount(SessionState& session, Tick now);

// Fills the offer's prices, the modal to show and `offered_level` for level 1 or 2 from the
// chosen version's price p (above 0) and the level's amount d (above 0):
//   level 1: p -> max(p - d, 0.01), d off;   level 2: p -> d, max(p - d, 0) off.
// Fails, changing nothing, for another level, a missing price or amount, or a level whose
// modal the scan page does not define enabled: such a modal would hold the window open with
// nothing on screen to click.
bool PrepareDiscountModal(SessionState& session, int32_t level);

// A rejection: the modal shown closes and the one of `level` opens after it. Fails for a
// level other than 1 or 2 or one whose amount is not above 0.
bool QueueDiscountModal(SessionState& session, int32_t level, Tick now);

// The tick step: opening ends after kModalOpeningMs; closing after kModalClosingMs, into
// switching when a modal is queued; switching opens the queued modal after kModalSwitchingMs
// (or hides the modal when it cannot be prepared). A modal still up when the order is paid
// or the page is left is hidden at once.
void StepModal(SessionState& session, Tick now);

// A click while the modal is visible, on the last frame's targets; ignored unless the modal
// is shown (not while it opens, closes or switches). By the definition's actions: the
// accepting button ("accept_discount": a new order at the button's level, else the offered
// one; "close_window"; "back_to_home"), the declining button ("reject_discount": the next
// level's offer, or the window closes when there is none; "close_window"), the close mark
// (always closes the window), and outside the box the overlay's "close_modal" or "reject".
// Unknown actions do nothing.
void ModalClick(UiContext& ui, int32_t x, int32_t y, Tick now);

// Hides the modal and ends the main window; the program exits with it.
void CloseFromModal(UiContext& ui);
