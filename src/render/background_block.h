#pragma once
// The background block: a picture (the whole client area when the block has no size) or a
// coloured box.

#include "gfx/drawing_surface.h"
#include "render/image_block.h"

// With a picture: drawn as an image block; when `w` or `h` is exactly 0 the picture covers
// (0, 0) to the surface's size in DIPs, each rounded to the nearest integer, whatever the
// block's x, y and other size say. Without one: FillBlockBackground.
void DrawBackgroundBlock(DrawingSurface& surface, const ResolvedBlock& resolved, const ImageBlockInputs& inputs);
