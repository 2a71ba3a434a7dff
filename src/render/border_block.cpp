#include "render/border_block.h"

#include <algorithm>

#include "gfx/colors.h"
#include "render/block_box.h"

void StrokeBlockBorder(DrawingSurface& surface, const LayoutBlock& block) {
  const std::string& text = block.border.empty() ? block.border_color : block.border;
  const Color color = ParseHexColor(text, block.border_alpha);
  const int32_t width = block.border_w > 1 ? block.border_w : std::max(block.border_width, 1);
  const RectF box = RectOf(BoxOf(block));
  if (block.radius < 1) {
    surface.StrokeRect(box, color, static_cast<float>(width));
  } else {
    surface.StrokeRoundedRect(box, static_cast<float>(block.radius), color, static_cast<float>(width));
  }
}

void DrawBorderBlock(DrawingSurface& surface, const LayoutBlock& block) { StrokeBlockBorder(surface, block); }
