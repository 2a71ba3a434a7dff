#pragma once
// The keyboard focus over everything the buyer can act on: the fields, the dropdowns, the
// buttons, the payment options and a discount modal's buttons, in the order the last frame drew
// them. A press made by a key or a screen reader acts as the mouse's press and release on the
// same target would.
//
// User interface thread only.

#include <cstdint>
#include <vector>

#include "gfx/hit_list.h"
#include "session/session_state.h"
#include "ui/ui_context.h"
#include "ui/widget_state.h"

// False for what is not a control of its own: a modal's dimming layer and box, and the texts
// that copy on a double click.
bool TakesKeyboardFocus(ClickAction action);

// The targets Tab moves through (indexes into `hits.targets`): those of the frame's readable
// controls, in drawing order. While a discount modal is drawn, its own alone: the page under it
// cannot be reached.
std::vector<int32_t> FocusOrder(const HitList& hits);

// The target with the keyboard focus; -1 when none is drawn.
int32_t FocusedTarget(const WidgetState& widgets, const HitList& hits);

// Gives target `index` the keyboard focus (a field as a click would, a dropdown as Tab would);
// nothing for an index out of range or a target that takes no focus.
void FocusTarget(WidgetState& widgets, const HitList& hits, int32_t index);

// A press and release on target `index`, made at a point where it lies on top, after giving it
// the keyboard focus. False when the frame has no such target or it lies nowhere on top. The
// click may show a message box: nothing of the frame is to be used after it.
bool PressTarget(UiContext& ui, int32_t index, Tick now);
