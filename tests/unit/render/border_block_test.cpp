/*
 * Checks the outline of a block, one stroke command per draw, by varying one property at a time on
 * a common block. Width and colour each have two source fields with a fixed preference between
 * them, and the radius selects a plain or a rounded stroke. The width and colour tests go through
 * `DrawBorderBlock`, the radius test through `StrokeBlockBorder`.
 */
#include "render/border_block.h"

#include <gtest/gtest.h>

#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"

namespace {

LayoutBlock Border() {
  LayoutBlock block;
  block.type = "border";
  block.x = 10;
  block.y = 20;
  block.w = 300;
  block.h = 50;
  block.border = "#ff0000";
  return block;
}

TEST(RenderBorderBlock, WidthPrefersBorderWAboveOne) {
  // The expected widths follow one rule: `border_w` is used when it is above 1, otherwise
  // `border_width`, raised to at least 1. So 1/4 gives 4, because a `border_w` of 1 counts as
  // unset, while 2/9 stays at 2.
  const struct {
    int32_t border_w, border_width;
    float expected;
  } cases[] = {
      {3, 0, 3}, {3, 7, 3}, {1, 0, 1},  // 1 and 0: at least 1
      {1, 4, 4}, {0, 2, 2}, {-2, -5, 1}, {2, 9, 2},
  };
  for (const auto& c : cases) {
    LayoutBlock block = Border();
    block.border_w = c.border_w;
    block.border_width = c.border_width;
    RecordingSurface surface;
    DrawBorderBlock(surface, ResolveBlock(block, Page::kHome));
    ASSERT_EQ(surface.commands().size(), 1u);
    EXPECT_EQ(surface.commands()[0].stroke_width, c.expected) << c.border_w << "/" << c.border_width;
  }
}

TEST(RenderBorderBlock, ColourFromBorderElseBorderColourAtBorderAlpha) {
  // The choice between the two fields depends on emptiness alone and is made before the text is
  // read as a colour. That is why "red" ends as black and does not fall through to the green in
  // `border_color`.
  const struct {
    const char* border;
    const char* border_color;
    int32_t alpha;
    Color expected;
  } cases[] = {
      {"#ff0000", "#00ff00", 100, Color{1, 0, 0, 1}},
      {"", "#cccccc", 100, Rgba255(0xcc, 0xcc, 0xcc, 1)},  // the reader's default grid colour
      {"", "", 100, Color{0, 0, 0, 1}},
      {"#0000ff", "", 30, Color{0, 0, 1, 0.3f}},
      {"red", "#00ff00", 100, Color{0, 0, 0, 1}},  // a non-empty border wins even when unreadable
  };
  for (const auto& c : cases) {
    LayoutBlock block = Border();
    block.border = c.border;
    block.border_color = c.border_color;
    block.border_alpha = c.alpha;
    RecordingSurface surface;
    DrawBorderBlock(surface, ResolveBlock(block, Page::kHome));
    ASSERT_EQ(surface.commands().size(), 1u);
    EXPECT_TRUE(ColorNear(surface.commands()[0].color, c.expected)) << c.border << "/" << c.border_color;
  }
}

TEST(RenderBorderBlock, RadiusOfOneOrMoreRoundsTheOutline) {
  const struct {
    int32_t radius;
    DrawKind kind;
  } cases[] = {{0, DrawKind::kStrokeRect},
               {-1, DrawKind::kStrokeRect},
               {1, DrawKind::kStrokeRoundedRect},
               {12, DrawKind::kStrokeRoundedRect}};
  for (const auto& c : cases) {
    LayoutBlock block = Border();
    block.radius = c.radius;
    RecordingSurface surface;
    StrokeBlockBorder(surface, ResolveBlock(block, Page::kHome));
    ASSERT_EQ(surface.commands().size(), 1u);
    const DrawCommand& stroke = surface.commands()[0];
    EXPECT_EQ(stroke.kind, c.kind) << c.radius;
    // The rectangle is the same for each radius: 10 + 300 = 310 and 20 + 50 = 70, with no inset
    // for the stroke width.
    EXPECT_EQ(stroke.rect, (RectF{10, 20, 310, 70}));  // centred on the block's edges
    if (c.kind == DrawKind::kStrokeRoundedRect) {
      EXPECT_EQ(stroke.corner_radius, c.radius);
    }
  }
}

}  // namespace
