#pragma once
// The keys of the main window. What the text input does with a key lives in ui/text_input.h;
// this is the rest, for people who use the keyboard: Tab and Shift+Tab move the focus through
// everything the buyer can act on (ui/keyboard_focus.h) in the order the last frame drew it,
// Enter and Space press a focused button, option or link, on the home page Enter otherwise
// submits; in an open list Up and Down move the highlight, Enter chooses, Escape closes.
// Every key acts on what the last frame drew, as a click does: a text input takes keys only
// while the last frame drew it on the page shown, so the phone number typed on the home page
// cannot be edited unseen from another page. While a discount modal is on screen the keys
// reach its buttons alone, and Escape presses its secondary button.

#include <cstdint>

#include "purchase/ui_context.h"
#include "session/session_state.h"
#include "widgets/key_codes.h"

struct HitList;

// A key pressed (virtual-key code) at tick `now`, in this order:
//  1. no modal, and a list of a dropdown drawn in the last frame is open: Up/Down move its
//     highlight, Enter chooses the highlighted option and closes it, Escape closes it, Tab
//     closes it and goes on;
//  2. Tab/Shift+Tab (without Ctrl) move the focus (MoveKeyboardFocus);
//  3. with a modal on screen, Escape presses its secondary button when drawn;
//  4. Enter or Space on a focused button, option or link presses it (PressTarget);
//  5. with a modal on screen nothing else acts;
//  6. on the home page (as drawn): Enter submits once as the submit button would, only when
//     the frame drew one and nothing is under way; Space or Down opens the list of the
//     dropdown that has the focus;
//  7. every other key goes to the focused text input (OnKeyDown) while it is on screen.
// Nothing happens without widgets (no render context).
void HandleKey(UiContext& ui, uint32_t key, bool ctrl, bool shift, Tick now);

// A typed character, for the focused text input while it is on screen (OnChar).
void HandleChar(UiContext& ui, uint32_t code);

// The second press of a double click: select all in the focused text input while it is on
// screen (OnDoubleClick).
void HandleDoubleClick(UiContext& ui);

// Tab (`step` 1) or Shift+Tab (-1): the focus moves to the next or previous of FocusOrder,
// around the end; from no focus Tab starts at the first and Shift+Tab at the last.
void MoveKeyboardFocus(WidgetState& widgets, const HitList& hits, int32_t step);
