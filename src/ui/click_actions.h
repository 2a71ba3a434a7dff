#pragma once
// What a release of the left button in the main window means. The click is tested against the
// targets the last frame drew (`UiContext::hits`), in a fixed order of steps; within a step the
// topmost target drawn wins, and the first step that takes the click may end it.

#include <cstdint>

#include "gfx/hit_list.h"
#include "session/session_state.h"
#include "ui/page_flow.h"
#include "ui/submit_purchase.h"
#include "ui/ui_context.h"
#include "ui/user_actions.h"

// The second click of a copy double click must come within this long of the first.
inline constexpr uint32_t kCopyDoubleClickMs = 500;

// The click dispatcher, for the release at (x, y) in DIPs at tick `now`, in this order:
//  1. the release is recorded for the widgets (when they exist);
//  then, while a discount modal is visible, the click is the modal's alone (ModalClick);
//  2. order page: the order panel's buttons;
//  3. order page: the copy double click on the phone or order-number text;
//  4. the topmost button, by ButtonActionOf (the order page's own buttons act and end the
//     click; otherwise open a link, go back from the scan page, or submit on the home page);
//  5. focus of the text inputs; 6. dropdowns open or close (both only with widgets);
//  7. scan page: refresh of an expired QR code; 8. scan page: a payment channel;
//  and last, the link of the button of step 4.
// Steps 2 to 8 need the last frame's targets, and only while they show the page named by
// `page`: after a page change and before the next frame the click is only recorded.
// An action that can show a message box (opening a link, a missing link's notice) comes after
// every use of the widgets and targets: the box's message loop may re-create the render
// context that owns them.
void HandleClick(UiContext& ui, int32_t x, int32_t y, Tick now);
