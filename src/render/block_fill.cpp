/*
 * FillBox and StrokeBox choose square or rounded drawing by the same radius test, so a box's fill
 * and outline agree, and the block-level functions feed them geometry and colours.
 */
#include "render/block_fill.h"

#include <algorithm>

#include "render/block_box.h"

void FillBox(DrawingSurface& surface, const RectF& box, int32_t radius, Color color) {
  if (radius < 1) {
    surface.FillRect(box, color);
  } else {
    surface.FillRoundedRect(box, static_cast<float>(radius), color);
  }
}

void StrokeBox(DrawingSurface& surface, const RectF& box, int32_t radius, Color color, float width) {
  if (radius < 1) {
    surface.StrokeRect(box, color, width);
  } else {
    surface.StrokeRoundedRect(box, static_cast<float>(radius), color, width);
  }
}

int32_t OutlineWidth(int32_t border_w, int32_t border_width) {
  // border_w 4 gives 4 whatever border_width says; border_w 1 with border_width 3 gives 3, because
  // a border_w of 1 does not override.
  return border_w > 1 ? border_w : std::max(border_width, 1);
}

void FillBlockBackground(DrawingSurface& surface, const ResolvedBlock& resolved) {
  const LayoutBlock& block = resolved.block;
  FillBox(surface, RectOf(BoxOf(block)), block.radius, ColorAt(resolved.colors.bg, block.bg_alpha));
}

void DrawFieldBox(DrawingSurface& surface, const LayoutBlock& block, const RectF& box, Color fill,
                  const BlockColor& border, int32_t border_w) {
  FillBox(surface, box, block.radius, fill);
  // The fill is already down; only the outline depends on a given colour.
  if (!border.given) return;
  StrokeBox(surface, box, block.radius, ColorAt(border, block.border_alpha),
            static_cast<float>(OutlineWidth(border_w, block.border_width)));
}
