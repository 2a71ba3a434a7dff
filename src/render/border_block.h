#pragma once
// The border block, which is also the box outline that toasts, inputs and dropdowns share.

#include "gfx/drawing_surface.h"
#include "render/resolved_block.h"

// Strokes (x, y, x + w, y + h), centred on its edges, rounded with both radii `radius` when
// that is 1 or more.
//   colour: `border`, or `border_color` when `border` is empty, read as "#rrggbb" at
//           `border_alpha` percent (any other text is opaque black);
//   width:  `border_w` when it is above 1, otherwise `border_width` but at least 1.
void StrokeBlockBorder(DrawingSurface& surface, const ResolvedBlock& resolved);

// Kind border: exactly StrokeBlockBorder.
void DrawBorderBlock(DrawingSurface& surface, const ResolvedBlock& resolved);
