/*
 * Checks the shared background fill of a block: one command over the block's rectangle, with the
 * kind chosen by the radius and the opacity by the alpha percentage.
 */
#include "render/block_fill.h"

#include <gtest/gtest.h>

#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"

namespace {

TEST(RenderBlockFill, ColourAtBgAlphaAndRoundedFromRadiusOne) {
  // In the first row 0x18 / 255 gives 0.0941, 0x90 / 255 gives 0.5647 and 40 percent gives 0.4. An
  // alpha of 0 still records a fill, and the word "transparent" is not read as a colour, so it
  // ends as opaque black.
  const struct {
    const char* bg;
    int32_t alpha, radius;
    DrawKind kind;
    Color color;
  } cases[] = {
      {"#1890ff", 40, 0, DrawKind::kFillRect, Color{0.0941f, 0.5647f, 1, 0.4f}},
      {"#1890ff", 100, 1, DrawKind::kFillRoundedRect, Rgba255(0x18, 0x90, 0xff, 1)},
      {"#ffffff", 0, 6, DrawKind::kFillRoundedRect, Color{1, 1, 1, 0}},
      {"transparent", 100, 0, DrawKind::kFillRect, Color{0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    LayoutBlock block;
    block.x = 5;
    block.y = 6;
    block.w = 70;
    block.h = 80;
    block.bg = c.bg;
    block.bg_alpha = c.alpha;
    block.radius = c.radius;
    RecordingSurface surface;
    FillBlockBackground(surface, ResolveBlock(block, Page::kHome));
    ASSERT_EQ(surface.commands().size(), 1u);
    const DrawCommand& fill = surface.commands()[0];
    EXPECT_EQ(fill.kind, c.kind) << c.bg;
    EXPECT_EQ(fill.rect, (RectF{5, 6, 75, 86}));
    EXPECT_TRUE(ColorNear(fill.color, c.color)) << c.bg;
    if (c.kind == DrawKind::kFillRoundedRect) {
      EXPECT_EQ(fill.corner_radius, c.radius);
    }
  }
}

}  // namespace
