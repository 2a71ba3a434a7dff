#pragma once
// What a screen reader does to the window: the default action of an object of the last frame,
// and the keyboard focus given to one. Each acts on the objects of the last frame drawn, as a
// click acts on its targets: only while that frame shows the page the buyer is on.

#include <cstdint>

#include "gfx/accessible.h"
#include "purchase/ui_context.h"
#include "session/session_state.h"

// The last frame's objects while they show the page the buyer is on; null before that frame,
// and without a render context.
const AccessibleTree* ReadableFrame(const UiContext& ui);

// The object's default action: what a click on it does (a press and release at a point where
// it lies on top); a list row chooses its option and closes the list. False when `index` names
// no object of ReadableFrame, or the object has no action.
bool DoDefaultAction(UiContext& ui, int32_t index, Tick now);

// Gives the object the keyboard focus, as Tab would. False when it cannot take the focus.
bool TakeFocus(UiContext& ui, int32_t index);
