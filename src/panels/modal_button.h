#pragma once
// The buttons of a discount modal: their width from the label, and their look by pointer
// state. The caller keeps the returned rectangle for hit testing.

#include <cstdint>

#include "gfx/drawing_surface.h"
#include "layout/discount_modal.h"
#include "panels/modal_draw_context.h"

// `width` when set; otherwise the label's width in "Microsoft YaHei UI" (the style's own
// family is not used for measuring; 60 when it cannot be measured) plus both paddings.
int32_t MeasureButtonWidth(DrawingSurface& surface, const ModalButtonStyle& style);

struct ModalButtonResult {
  RectF rect;
  bool hovered = false;  // pointer inside by RectContains (edges in), as a click is tested
  bool pressed = false;  // hovered with the button held
};

// Draws the button with its top-left corner at (left, top), in the colours of its state,
// with its flat shadow (not while pressed), fill, optional outline and centred label.
ModalButtonResult DrawModalButton(DrawingSurface& surface, const ModalDrawContext& context,
                                  const ModalButtonStyle& style, float left, float top);
