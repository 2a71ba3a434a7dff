#pragma once
// The box fill and outline that blocks and widgets share (background blocks without a picture,
// borders, toasts, progress boxes, inputs, dropdowns, buttons, tables).

#include <cstdint>
#include <string>

#include "gfx/drawing_surface.h"
#include "render/resolved_block.h"

// `box` filled with `color`; rounded with both radii `radius` when `radius` is 1 or more.
void FillBox(DrawingSurface& surface, const RectF& box, int32_t radius, Color color);

// `box` outlined `width` wide, rounded as in FillBox.
void StrokeBox(DrawingSurface& surface, const RectF& box, int32_t radius, Color color, float width);

// The outline width: `border_w` when above 1, otherwise `border_width`, at least 1.
int32_t OutlineWidth(int32_t border_w, int32_t border_width);

// Fills (x, y, x + w, y + h) with `bg` read as "#rrggbb" at `bg_alpha` percent (any other text
// is opaque black), rounded by the block's `radius`.
void FillBlockBackground(DrawingSurface& surface, const ResolvedBlock& resolved);

// The box of an input or dropdown: filled with `fill`, then outlined in `border` (at the block's
// `border_alpha`; no outline when its text was empty) OutlineWidth(border_w, border_width) wide,
// both rounded by the block's `radius`.
void DrawFieldBox(DrawingSurface& surface, const LayoutBlock& block, const RectF& box, Color fill,
                  const BlockColor& border, int32_t border_w);
