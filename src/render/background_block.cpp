#include "render/background_block.h"

#include <cmath>

#include "render/block_fill.h"

void DrawBackgroundBlock(DrawingSurface& surface, const LayoutBlock& block, const ImageBlockInputs& inputs) {
  if (block.src.empty()) {
    FillBlockBackground(surface, block);
    return;
  }
  BlockBox box = BoxOf(block);
  if (box.w == 0 || box.h == 0) {
    const SizeF size = surface.Size();
    box = BlockBox{0, 0, static_cast<int32_t>(std::lround(size.width)),
                   static_cast<int32_t>(std::lround(size.height))};
  }
  DrawImageBlockIn(surface, block, box, inputs);
}
