#pragma once
// A press made by a key or a screen reader: it acts as the mouse's press and release on the
// same target would.
//
// User interface thread only.

#include <cstdint>

#include "purchase/ui_context.h"
#include "session/session_state.h"

// A press and release on target `index`, made at a point where it lies on top, after giving it
// the keyboard focus. False when the frame has no such target or it lies nowhere on top. The
// click may show a message box: nothing of the frame is to be used after it.
bool PressTarget(UiContext& ui, int32_t index, Tick now);
