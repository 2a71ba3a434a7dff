#pragma once
// The plain text block of the layout: its content in its box, in the block's font and colour.

#include "gfx/drawing_surface.h"
#include "gfx/text_format.h"
#include "layout/layout_block.h"

// The block's text format: "Microsoft YaHei" at `size`, bold 700 or normal 400, italic when
// asked; "center" centres both ways, "right" is trailing and top, anything else leading and
// top. Wraps at the box width, untrimmed; `underline` is not used by text blocks.
TextFormat TextBlockFormat(const LayoutBlock& block);

// Draws `content` as it stands (the frame has already filled its placeholders) in the box
// (x, y, x + w, y + h) in `color` read as "#rrggbb" at full opacity.
void DrawTextBlock(DrawingSurface& surface, const LayoutBlock& block);
