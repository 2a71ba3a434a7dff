#include "render/block_fill.h"

#include "gfx/colors.h"
#include "render/block_box.h"

void FillBlockBackground(DrawingSurface& surface, const LayoutBlock& block) {
  const Color color = ParseHexColor(block.bg, block.bg_alpha);
  const RectF box = RectOf(BoxOf(block));
  if (block.radius < 1) {
    surface.FillRect(box, color);
  } else {
    surface.FillRoundedRect(box, static_cast<float>(block.radius), color);
  }
}
