/*
 * Turns a block's two border colours and two border widths into one StrokeBox call.
 */
#include "render/border_block.h"

#include "render/block_box.h"
#include "render/block_fill.h"

void StrokeBlockBorder(DrawingSurface& surface, const ResolvedBlock& resolved) {
  const LayoutBlock& block = resolved.block;
  // With neither colour given, an outline is still drawn from border_color; a caller that wants
  // none must test first, as DrawToastBlock does.
  const BlockColor& border = resolved.colors.border.given ? resolved.colors.border : resolved.colors.border_color;
  const Color color = ColorAt(border, block.border_alpha);
  StrokeBox(surface, RectOf(BoxOf(block)), block.radius, color,
            static_cast<float>(OutlineWidth(block.border_w, block.border_width)));
}

void DrawBorderBlock(DrawingSurface& surface, const ResolvedBlock& resolved) { StrokeBlockBorder(surface, resolved); }
