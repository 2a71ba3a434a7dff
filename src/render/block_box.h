#pragma once
// The rectangle of a block as its integer layout fields give it. Painters that need only the
// geometry take a box, so that a caller can move a block without copying it.

#include <cstdint>

#include "gfx/draw_types.h"
#include "layout/layout_block.h"

struct BlockBox {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
};

inline BlockBox BoxOf(const LayoutBlock& block) { return BlockBox{block.x, block.y, block.w, block.h}; }

// (x, y) to (x + w, y + h); each edge is worked out in floats, so huge values cannot overflow.
inline RectF RectOf(const BlockBox& box) {
  return RectFromXywh(static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.w),
                      static_cast<float>(box.h));
}
