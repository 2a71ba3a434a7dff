#pragma once
// The immediate-mode button: hover and press feedback from the cursor and the pointer events
// recorded in WidgetState. What a click does is decided elsewhere, from the block under the
// release; this only gives the look.

#include <string>

#include "gfx/draw_types.h"
#include "widgets/widget_state.h"

struct ButtonFeedback {
  bool hover = false;
  bool pressed = false;
};

// Call once per frame per drawn button. `cursor` is the current cursor position in DIPs (not
// the recorded event position). The rectangle includes all four edges. A press arms the
// button only when the cursor is on it as the press is seen, so a press dragged onto the
// button never darkens it; the release disarms it.
ButtonFeedback DoButton(WidgetState& widgets, const std::string& name, float x, float y, float w, float h,
                        PointF cursor);
