#pragma once
// The caret of the field with the keyboard focus, for the system caret that magnifiers follow
// and readers find: the program draws its own caret, and the window keeps an invisible system
// caret exactly over it.

#include <optional>

#include "gfx/draw_types.h"
#include "purchase/ui_context.h"

// Where the caret of the focused field was last drawn (DIPs, blinking or not): only while the
// last frame shows the page the buyer is on and a field of that frame has the keyboard focus.
// None otherwise: no field focused, the focus elsewhere (a dialog's button), another page.
std::optional<RectF> CaretNow(const UiContext& ui);
