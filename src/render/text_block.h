#pragma once
// The plain text block of the layout: its content in its box, in the block's font and colour.

#include "gfx/drawing_surface.h"
#include "gfx/text_format.h"
#include "layout/layout_block.h"
#include "render/resolved_block.h"

// The block's text format: "Microsoft YaHei" at `size`, bold 700 or normal 400, italic when
// asked; "center" centres both ways, "right" is trailing and top, anything else leading and
// top. Wraps at the box width, untrimmed; `underline` is not used by text blocks.
TextFormat TextBlockFormat(const LayoutBlock& block);

// Draws `text` in the block's box (x, y, x + w, y + h) in its format and `color`.
void DrawBlockText(DrawingSurface& surface, const LayoutBlock& block, std::string_view text, Color color);

// Draws the resolved text (the frame has already filled its placeholders) in the block's box in
// `color` read as "#rrggbb" at full opacity.
void DrawTextBlock(DrawingSurface& surface, const ResolvedBlock& resolved);
