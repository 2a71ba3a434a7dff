#pragma once
// What a release of the left button in the main window means. The click acts on the topmost
// target the last frame drew under it (`UiContext::hits`): what is drawn on top is what is
// clicked.

#include <cstdint>

#include "gfx/hit_list.h"
#include "purchase/page_flow.h"
#include "purchase/submit_purchase.h"
#include "purchase/ui_context.h"
#include "session/session_state.h"

// The second click of a copy double click must come within this long of the first.
inline constexpr uint32_t kCopyDoubleClickMs = 500;

// The click dispatcher, for the release at (x, y) in DIPs at tick `now`:
//  1. the release is recorded for the widgets (when they exist);
//  then, while a discount modal is visible, the click is the modal's alone (ModalClick);
//  2. the topmost target of the last frame under the click acts by its action: the order
//     page's actions and the copy double click end the click; a link button leaves its link for
//     the end of the click; the scan page's back button returns home (ReturnToHome), the home
//     page's submit button submits when idle, the scan page's expired code is refreshed
//     (RefreshExpiredCode) and a payment channel is chosen (SelectPayChannel);
//  3. a click not ended focuses the text input under it (or none) and toggles the dropdown
//     under it (or closes the lists), both only with widgets;
//  and last, the link of the button of step 2.
// Steps 2 and 3 need the last frame's targets, and only while they show the page named by
// `page`: after a page change and before the next frame the click is only recorded.
// An action that can show a message box (opening a link, a missing link's notice) comes after
// every use of the widgets and targets: the box's message loop may re-create the render
// context that owns them.
void HandleClick(UiContext& ui, int32_t x, int32_t y, Tick now);
