#pragma once
// What a reader finds in the popup window of an open list: the list's rows. The main window's
// tree holds them under their combo box; the popup shows that part of the tree, placed from
// its own client area, so that exploring the list by mouse or touch finds the rows there.

#include <cstdint>
#include <optional>
#include <string>

#include "gfx/draw_types.h"
#include "purchase/ui_context.h"

struct PopupReading {
  int32_t combo = -1;  // the combo box whose rows the popup shows (index into the frame's objects)
  PointF origin;       // where the popup's client area begins, in DIPs of the main window
};

// The open list of dropdown `id` in the last frame, while that frame shows the buyer's page;
// none while the list is closed or not drawn. The popup lies right below the box, as the
// frame places it (DrawDropdownPopup).
std::optional<PopupReading> PopupReadingOf(const UiContext& ui, const std::string& id);
