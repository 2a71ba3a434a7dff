#pragma once
// The small state that the immediate-mode widgets keep between frames, by widget name, and the
// pointer events that the window procedure records for them. A widget looks at the pending
// press and release while it is drawn; EndFrame clears them after every frame. Owned by the
// render context, so a re-created graphics device starts with an empty one.
//
// User interface thread only; no locks.

#include <cstdint>
#include <map>
#include <string>

// One button widget (keyed by the block id; all buttons without an id share the "" entry).
struct ButtonState {
  bool hover = false;    // the cursor was over the button when it was last drawn
  bool pressed = false;  // the press that armed it is still held and the cursor is over it
  bool armed = false;    // a press landed on the button and its release has not been seen yet
};

// Text input and dropdown widgets keep their state here once they exist.
struct InputState {};
struct DropdownState {};

struct WidgetState {
  std::map<std::string, ButtonState> buttons;
  std::map<std::string, InputState> inputs;
  std::map<std::string, DropdownState> dropdowns;
  std::string focused_input;  // name of the input with the keyboard focus; empty = none
  int32_t wheel_delta = 0;    // wheel units (120 a notch) not yet taken
  bool mouse_down_pending = false;
  bool mouse_up_pending = false;
  int32_t event_x = 0;  // DIPs of the latest recorded press or release
  int32_t event_y = 0;
  bool button_held = false;  // left button down: press recorded, release not yet
};

void OnMouseDown(WidgetState& widgets, int32_t x, int32_t y);
void OnMouseUp(WidgetState& widgets, int32_t x, int32_t y);
// Accumulates wheel units; saturates instead of wrapping.
void AddWheel(WidgetState& widgets, int32_t delta);
// Returns the accumulated wheel units and starts again from 0.
int32_t TakeWheel(WidgetState& widgets);
// Forgets the press and release of the frame just drawn (held button and positions stay).
void EndFrame(WidgetState& widgets);
