#pragma once
// Whether a click lands on a block: all four edges belong to the block, in integer DIPs. The
// block's `visible` flag is not consulted.

#include <cstdint>

#include "layout/layout_block.h"

inline bool BlockHit(const LayoutBlock& block, int32_t x, int32_t y) {
  // 64-bit sums: the layout's numbers are not bounded, and an overflow must not make a hit.
  return x >= block.x && int64_t{x} <= int64_t{block.x} + block.w && y >= block.y &&
         int64_t{y} <= int64_t{block.y} + block.h;
}
