#pragma once
// The text input, drawn by the program itself: the buyer's mobile phone number. Only the ASCII
// digits 0 to 9 ever enter it, at most `max_length` of them (always 11 as drawn), with a caret,
// mouse and keyboard selection, cut, copy, paste, select-all by double click and the usual
// editing keys. The focus moves only by clicks (FocusInputAt); the keyboard reaches the focused
// input through OnKeyDown and OnChar.
//
// User interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "base/desktop.h"
#include "gfx/drawing_surface.h"
#include "gfx/frame_schedule.h"
#include "gfx/hit_list.h"
#include "render/resolved_block.h"
#include "widgets/key_codes.h"
#include "widgets/widget_state.h"

inline constexpr int32_t kPhoneMaxLength = 11;

// The character index under `x`: trunc((x - text_x + cw / 2) / cw), cw = char_width (1 when
// not above 0.5), kept within 0 .. text length.
int32_t InputIndexAt(const InputState& input, float x);

// Whether `sel_start` and `sel_end` mark a selection: both set and different.
bool HasSelection(const InputState& input);

// The input widget, once per frame per drawn input: finds or creates the state, sets
// `max_length` and `hover` (cursor within the rectangle, edges included), places the caret at
// a press inside the rectangle and starts a drag-selection there, lets a drag in the focused
// input follow `cursor`, ends the drag at a release (a drag that did not move leaves no
// selection) and refreshes `focused`.
InputState& DoInput(WidgetState& widgets, const std::string& name, float x, float y, float w, float h,
                    int32_t max_length, PointF cursor);

// Draws an input block and runs DoInput for it with the block's rectangle and 11 digits:
//   box:        bg at bg_alpha over (x, y, x + w, y + h), rounded by radius when at least 1;
//   border:     "#1890ff" 2 DIPs wide while focused, "#40a9ff" while hovered, else the block's,
//               at border_alpha; width border_w when above 1, else border_width (at least 1);
//   text:       the digits in `color` (black when empty) or the placeholder in "#999999",
//               "Microsoft YaHei" at size, centred ("phone_input" always, or align "center" or
//               empty) in the whole box, else in the box narrowed by 10 on each side, trailing
//               for "right";
//   geometry:   char_width = size x 0.6; text_x = the left end of the digits at that width;
//   selection:  while focused, "#1890ff" at 25 % from y + 4 to y + h - 4 over the selection;
//   caret:      while focused and (now / 500) is even, a 1-DIP black line from y + 8 to y + h - 8;
//               what it covers, shown or not, is kept as the state's `caret_box` while focused.
// `cursor` is the current cursor (CursorDip) and `now` the frame's tick. A focused input asks
// `schedule` for a frame when its caret next blinks.
// The widget is named BlockKeyOf(block).
void DrawInputBlock(DrawingSurface& surface, WidgetState& widgets, const ResolvedBlock& resolved, PointF cursor,
                    uint32_t now, FrameSchedule& schedule);

// Gives the keyboard focus to the input `name` (an input drawn later under it starts focused);
// no dropdown keeps it.
void FocusInput(WidgetState& widgets, const std::string& name);
// Takes the focus from every input.
void BlurAllInputs(WidgetState& widgets);
// The click rule: the topmost input of the frame's targets hit at (x, y), edges included, gets
// the focus; when none is hit, no input keeps it. No dropdown or button keeps it either way.
// A press made by a key or a reader (`keyed_press`) leaves the focus alone.
void FocusInputAt(WidgetState& widgets, const HitList& hits, int32_t x, int32_t y);

// The text of the input `name`; empty when there is none.
std::string InputText(const WidgetState& widgets, const std::string& name);

// The following act on the focused input and do nothing without one (or when the focused name
// has no state yet).

// A typed character: only '0' to '9' count. It replaces the selection and is inserted at the
// caret while the text is shorter than `max_length`.
void OnChar(WidgetState& widgets, uint32_t code);

// A key: Ctrl+A selects all; Ctrl+C copies the selection; Ctrl+X copies it and, only when the
// clipboard took it, deletes it; Ctrl+V inserts the clipboard's ASCII digits (nothing else of
// it) at the caret in place of the selection, cut to the free room. Backspace and Delete erase
// the selection or one digit; Home, End, Left and Right move the caret and, with shift, extend
// the selection from the caret. Every other key does nothing.
void OnKeyDown(WidgetState& widgets, Desktop& desktop, uint32_t key, bool ctrl, bool shift);

// The second press of a double click: selects all of a non-empty text and ends any drag.
void OnDoubleClick(WidgetState& widgets);
