#pragma once
// The open list of a dropdown, shown in a popup window of its own below the box (see
// ui/popup_host.h), so that it may reach beyond the main window. The frame places,
// scrolls and draws it once per main-window frame with DrawDropdownPopup; the popup window's
// mouse messages come back through PopupMouseMove, PopupMouseLeave, PopupRelease and AddWheel.
//
// Geometry, in DIPs of the popup: width W = the block's w; rows R = the options, at most 10,
// each the block's h high; list height L = R x h; popup height H = L + 12; row r spans
// 6 + r x h to 6 + (r + 1) x h. With more than 10 options a scrollbar column runs from W - 8 to
// W - 2, its track from 6 to L + 6.
//
// User interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/drawing_surface.h"
#include "gfx/frame_schedule.h"
#include "render/resolved_block.h"
#include "widgets/popup_host.h"
#include "widgets/widget_state.h"

inline constexpr int32_t kMaxVisibleRows = 10;
inline constexpr uint32_t kTrackPageRepeatMs = 200;

// The scrollbar of a list with more options than rows; `shown` false otherwise.
struct PopupScrollbar {
  bool shown = false;
  float left = 0;  // the column, W - 8 to W - 2
  float right = 0;
  float track_top = 0;  // 6 to L + 6
  float track_bottom = 0;
  float thumb_top = 0;     // F x scroll_top / maxScroll + 6 (0 in place of the ratio when maxScroll < 1)
  float thumb_length = 0;  // T = max(20, R / count x L)
};

// The scrollbar for the record's current scroll_top.
PopupScrollbar ScrollbarOf(const DropdownPopup& popup);

// The visible row at (x, y) in popup DIPs, or -1: on the scrollbar column, in the bands above
// and below the rows, and outside the popup.
int32_t PopupRowAt(const DropdownPopup& popup, int32_t x, int32_t y);

// One frame of scrolling of a list with a scrollbar: `wheel` units (120 a notch) scroll three
// options a notch (at least one step whatever the amount, by its sign); a press on the thumb
// starts a drag that moves the list with the pointer until the button is up; holding the
// button on the track pages by R options toward the pointer, at most once per 200 ms.
// `pointer` is the cursor in popup DIPs with the button state, `now` the frame's tick.
void StepPopupScroll(DropdownPopup& popup, const PopupPointer& pointer, int32_t wheel, uint32_t now);

// Keeps scroll_top within 0 .. option_count - visible_rows.
void ClampPopupScroll(DropdownPopup& popup);

// A row of the list as the list places it: where it is drawn, or where it would be while
// scrolled out of the list's view (`shown` false).
struct ListRowPlace {
  int32_t option = 0;
  RectF rect;
  bool shown = false;
};

// Draws the list on the popup's surface and returns every option's row, placed in popup DIPs: cleared to transparent white, the background in
// option_bg (white when empty) and the border (border colour, opaque, 1 DIP), both rounded by
// radius when at least 1; the rows from scroll_top, "#e6f7ff" under the selected option,
// "#f5f5f5" under the hovered row, the option texts at the block's size, leading, one line,
// trimmed, from 10 to W - 10 (W - 20 beside a scrollbar); the scrollbar's track (black at 5 %)
// and thumb (black at 30 %) rounded by 3.
std::vector<ListRowPlace> DrawPopupList(DrawingSurface& surface, const DropdownPopup& popup,
                                        const ResolvedBlock& resolved, int32_t selected);

// The popup of a dropdown block, after every block of the frame: hidden while the dropdown is
// closed or has no options; otherwise made when needed (a new window starts a new record),
// placed below the box at the main window's `dpi`, scrolled and drawn. The wheel units are
// taken from `widgets` only by a list with a scrollbar; while its button is held there, the list
// asks `schedule` for frames, since holding it on the track pages on without the pointer moving.
// Returns the rows of the list drawn, placed in DIPs of the main window; none when not drawn.
std::vector<ListRowPlace> DrawDropdownPopup(WidgetState& widgets, PopupHost& host, const ResolvedBlock& resolved,
                                            uint32_t now, int32_t dpi, FrameSchedule& schedule);

// Mouse messages of the popup window of dropdown `id`, in popup DIPs. Without a record they do
// nothing.
void PopupMouseMove(WidgetState& widgets, const std::string& id, int32_t x, int32_t y);
void PopupMouseLeave(WidgetState& widgets, const std::string& id);
// The release of the left button. Ends a thumb drag without choosing anything; otherwise a
// release on a row selects its option and closes the dropdown. True when the popup should be
// hidden now (a row was hit).
bool PopupRelease(WidgetState& widgets, const std::string& id, int32_t x, int32_t y);

// After the frame's lists: every dropdown left open whose block is not among `drawn` (the page
// changed while its list was open) closes, and its popup, when there is a host, is hidden.
void CloseUndrawnLists(WidgetState& widgets, PopupHost* host, const std::vector<const ResolvedBlock*>& drawn);

// The main window moved (or began to move, or was minimised): every open list closes and its
// popup, when there is a host, is hidden at once, as a combo box's list closes when its owner
// moves. A list left open would float where the window was, still taking clicks. True when a
// list was open (the frame's arrows then change).
bool CloseOpenLists(WidgetState& widgets, PopupHost* host);

// Up (`step` -1) or Down (+1) in the open list of `id`: the highlighted row moves one option on
// from the highlighted one (from the selected option when none is), stays among the options,
// and the list scrolls to keep it in view. Nothing before the list was first drawn.
void MovePopupHighlight(WidgetState& widgets, const std::string& id, int32_t step);

// Enter in the open list of `id`: the highlighted option becomes the selection (none
// highlighted keeps it) and the dropdown closes.
void ChooseHighlighted(WidgetState& widgets, const std::string& id);
