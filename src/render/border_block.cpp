#include "render/border_block.h"

#include "gfx/colors.h"
#include "render/block_box.h"
#include "render/block_fill.h"

void StrokeBlockBorder(DrawingSurface& surface, const LayoutBlock& block) {
  const std::string& text = block.border.empty() ? block.border_color : block.border;
  const Color color = ParseHexColor(text, block.border_alpha);
  StrokeBox(surface, RectOf(BoxOf(block)), block.radius, color,
            static_cast<float>(OutlineWidth(block.border_w, block.border_width)));
}

void DrawBorderBlock(DrawingSurface& surface, const LayoutBlock& block) { StrokeBlockBorder(surface, block); }
