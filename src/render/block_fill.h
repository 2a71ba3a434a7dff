#pragma once
// The box fill that blocks and widgets share (background blocks without a picture, toasts,
// progress boxes, inputs, dropdowns, tables).

#include "gfx/drawing_surface.h"
#include "layout/layout_block.h"

// Fills (x, y, x + w, y + h) with `bg` read as "#rrggbb" at `bg_alpha` percent (any other text
// is opaque black); rounded with both radii `radius` when `radius` is 1 or more.
void FillBlockBackground(DrawingSurface& surface, const LayoutBlock& block);
