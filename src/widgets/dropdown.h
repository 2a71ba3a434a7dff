#pragma once
// The dropdown box: its selected option in a box with an arrow, and the state that a click on
// it opens or closes. The open list is a popup window of its own (ui/dropdown_list.h).
//
// User interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/drawing_surface.h"
#include "gfx/hit_list.h"
#include "gfx/path.h"
#include "render/resolved_block.h"
#include "widgets/widget_state.h"

// Finds or creates the state of `name` and sets its `hover` (cursor within the rectangle,
// edges included). `created` (optional) tells whether this call made the state.
DropdownState& DoDropdown(WidgetState& widgets, const std::string& name, float x, float y, float w, float h,
                          PointF cursor, bool* created = nullptr);

// False / 0 when there is no state for `name`.
bool IsDropdownOpen(const WidgetState& widgets, const std::string& name);
int32_t DropdownSelected(const WidgetState& widgets, const std::string& name);
// Find or create the state and set the field.
void SetDropdownOpen(WidgetState& widgets, const std::string& name, bool open);
void SetDropdownSelected(WidgetState& widgets, const std::string& name, int32_t index);

// The click rule: the topmost dropdown of the frame's targets hit at (x, y), edges included,
// opens or closes, and nothing else changes; when none is hit, every open dropdown closes.
void ToggleDropdownAt(WidgetState& widgets, const HitList& hits, int32_t x, int32_t y);

// The box's arrow, a closed triangle around c = x + w - 20, m = y + h / 2 (integer halving):
// (c - 4, m - 2), (c + 4, m - 2), (c, m + 2) pointing down while closed, and
// (c - 4, m + 2), (c + 4, m + 2), (c, m - 2) pointing up while open.
Path DropdownArrowPath(const LayoutBlock& block, bool open);

// Draws the box of a dropdown block and runs DoDropdown for it with the block's id. A state
// made by this call starts with the block's selected_index when that names an option.
//   box:    bg at bg_alpha (10 points more, at most 100, while hovered), rounded by radius
//           when at least 1; border at border_alpha, width border_w when above 1, else
//           border_width (at least 1); "#1890ff" 2 wide while Tab has given it the focus;
//   text:   the selected option, "Microsoft YaHei" at size, centred, on one line trimmed at a
//           character, in `color` (black when empty), clipped to
//           (x + 12, y, x + 12 + max(w - 42, 0), y + h);
//   arrow:  DropdownArrowPath filled in "#595959".
void DrawDropdownBlock(DrawingSurface& surface, WidgetState& widgets, const ResolvedBlock& resolved,
                       PointF cursor);
