/*
 * Picks between two painters: a block without a picture becomes a plain fill, and one with a
 * picture goes to DrawImageBlockIn in a box chosen here.
 */
#include "render/background_block.h"

#include <cmath>

#include "render/block_fill.h"

void DrawBackgroundBlock(DrawingSurface& surface, const ResolvedBlock& resolved, const ImageBlockInputs& inputs) {
  if (resolved.picture.source == PictureSource::kNone) {
    FillBlockBackground(surface, resolved);
    return;
  }
  BlockBox box = BoxOf(resolved.block);
  // Compared with exactly 0, so a negative size is not replaced.
  if (box.w == 0 || box.h == 0) {
    const SizeF size = surface.Size();
    box = BlockBox{0, 0, static_cast<int32_t>(std::lround(size.width)),
                   static_cast<int32_t>(std::lround(size.height))};
  }
  DrawImageBlockIn(surface, resolved, box, inputs);
}
