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

#include "gfx/draw_types.h"
#include "layout/click_action.h"

// The outline of the field that has the keyboard focus.
inline constexpr const char* kFocusBorder = "#1890ff";
inline constexpr int32_t kFocusBorderWidth = 2;

// One button widget (keyed by the block id; all buttons without an id share the "" entry).
struct ButtonState {
  bool hover = false;    // the cursor was over the button when it was last drawn
  bool pressed = false;  // the press that armed it is still held and the cursor is over it
  bool armed = false;    // a press landed on the button and its release has not been seen yet
};

// One text input (keyed by the block id, or its type when the id is empty). Only ASCII digits
// ever enter `text`, so byte offsets are character offsets.
struct InputState {
  bool focused = false;  // `focused_input` names this input
  bool hover = false;    // the cursor was over the input when it was last drawn
  std::string text;
  int32_t caret = 0;       // 0 <= caret <= text length
  int32_t sel_start = -1;  // selection anchor; -1 = no selection
  int32_t sel_end = -1;    // the moving end of the selection; -1 = no selection
  float text_x = 0;        // x where the first character is drawn (set by the drawer)
  float char_width = 8;    // one character's width for caret arithmetic (set by the drawer)
  bool selecting = false;  // a press inside the input started a drag that is not released yet
  int32_t max_length = 11;
  // Where the caret was last drawn, blinking or not (set by the drawer); empty while not focused.
  RectF caret_box;
};

// One dropdown box (keyed by the block id, empty ids included).
struct DropdownState {
  bool hover = false;    // the cursor was over the box when it was last drawn
  bool open = false;     // the popup list is shown
  int32_t selected = 0;  // index of the selected option
};

// The list of an open dropdown: what its popup window shows and how it scrolls. Kept by
// dropdown id from the first opening on, so scrolling and hover survive closing and reopening;
// started afresh whenever the popup window itself had to be made again. Sizes are DIPs.
struct DropdownPopup {
  int32_t target_width = 0;  // size the popup was last drawn at
  int32_t target_height = 0;
  int32_t option_count = 0;
  int32_t visible_rows = 0;  // option_count, at most 10
  int32_t row_height = 0;    // the dropdown block's height
  int32_t pad_top = 6;       // empty bands above and below the rows
  int32_t pad_bottom = 6;
  int32_t scroll_top = 0;  // option shown in the first row
  int32_t hover_row = -1;  // visible row under the pointer; -1 = none
  bool dragging_thumb = false;
  int32_t drag_start_y = 0;  // pointer y and scroll_top when the thumb drag began
  int32_t drag_start_scroll = 0;
  uint32_t last_page_at = 0;  // tick of the last page step by the scrollbar track
};

// A target other than a field that has the keyboard focus (given by Tab or a screen reader): its
// action and payload, and which of the frame's targets with both the same it is.
struct TargetFocus {
  bool set = false;
  ClickAction action = ClickAction::kPlainButton;
  std::string payload;
  int32_t ordinal = 0;
};

struct WidgetState {
  std::map<std::string, ButtonState> buttons;
  std::map<std::string, InputState> inputs;
  std::map<std::string, DropdownState> dropdowns;
  std::map<std::string, DropdownPopup> dropdown_popups;  // by dropdown id
  std::string focused_input;     // name of the input with the keyboard focus; empty = none
  std::string focused_dropdown;  // the dropdown Tab moved the keyboard focus to; empty = none
  TargetFocus focused_target;    // a button or option with the keyboard focus; at most one of the three
  // The buyer has moved the focus with Tab: from then on the focused button is outlined. Until
  // then a focus the program gave (a dialog's first button) is not shown, as on the system's own
  // dialogs.
  bool focus_cues = false;
  // The press recorded last came from a key or a screen reader, not the mouse: the click keeps
  // the keyboard focus where the press put it. Until the next press or frame.
  bool keyed_press = false;
  int32_t wheel_delta = 0;    // wheel units (120 a notch) not yet taken
  bool mouse_down_pending = false;
  bool mouse_up_pending = false;
  int32_t event_x = 0;  // DIPs of the latest recorded press or release
  int32_t event_y = 0;
  bool button_held = false;  // left button down: press recorded, release not yet
};

void OnMouseDown(WidgetState& widgets, int32_t x, int32_t y);
void OnMouseUp(WidgetState& widgets, int32_t x, int32_t y);
// The press ended without a release the window saw (the mouse capture was taken away): the
// button is no longer held, no button stays armed and no drag selection goes on. A press not
// yet drawn still counts, so a quick click keeps its caret.
void CancelPress(WidgetState& widgets);
// Accumulates wheel units; saturates instead of wrapping.
void AddWheel(WidgetState& widgets, int32_t delta);
// Returns the accumulated wheel units and starts again from 0.
int32_t TakeWheel(WidgetState& widgets);
// Forgets the press and release of the frame just drawn (held button and positions stay).
void EndFrame(WidgetState& widgets);
