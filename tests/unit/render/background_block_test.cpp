/*
 * Checks the two ways a background block is painted: as a bitmap when it names a picture, or as a
 * colour fill when it does not. Each case builds its own surface and inputs, draws one resolved
 * block and expects exactly one command, so a picture and a fill never appear together. The
 * picture cases also fix which area is covered, the block's own rectangle or the whole surface.
 */
#include "render/background_block.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"

namespace {

LayoutBlock Background() {
  LayoutBlock block;
  block.type = "background";
  block.x = 30;
  block.y = 40;
  block.w = 200;
  block.h = 100;
  return block;
}

struct PictureSetup {
  RecordingSurface surface{SizeF{884.4f, 561.5f}};
  BitmapHandle picture;
  ImageBlockInputs inputs;

  PictureSetup() {
    const std::vector<uint8_t> pixels(16, 0);
    // Two pixels of four bytes make the row stride of 8, and two rows fill the 16-byte buffer.
    picture = surface.CreateBitmap(2, 2, pixels.data(), 8);
    inputs.picture = [this](const std::string& src) { return src == "poster_1" ? picture : BitmapHandle{}; };
  }
};

TEST(RenderBackgroundBlock, PictureWithoutASizeCoversTheWholeSurface) {
  const struct {
    int32_t w, h;
    RectF dest;
  } cases[] = {
      {0, 0, {0, 0, 884, 562}},  // the surface's size, each side rounded
      {0, 100, {0, 0, 884, 562}},     {200, 0, {0, 0, 884, 562}},
      {200, 100, {30, 40, 230, 140}},  // a sized block keeps its place
      {-5, 100, {30, 40, 25, 140}},    // only exactly 0 means "no size"
  };
  // One zero side is enough to drop both the block's position and its other side. A negative width
  // is used as given: 30 - 5 puts the right edge at 25, left of the left edge.
  for (const auto& c : cases) {
    PictureSetup setup;
    LayoutBlock block = Background();
    block.src = "poster_1";
    block.w = c.w;
    block.h = c.h;
    DrawBackgroundBlock(setup.surface, ResolveBlock(block, Page::kHome), setup.inputs);
    ASSERT_EQ(setup.surface.commands().size(), 1u) << c.w << "x" << c.h;
    EXPECT_EQ(setup.surface.commands()[0].kind, DrawKind::kBitmap);
    EXPECT_EQ(setup.surface.commands()[0].bitmap, setup.picture);
    EXPECT_EQ(setup.surface.commands()[0].rect, c.dest) << c.w << "x" << c.h;
  }
}

TEST(RenderBackgroundBlock, MissingPictureShowsThePlaceholderOverTheArea) {
  PictureSetup setup;
  const std::vector<uint8_t> pixels(64 * 64 * 4, 0);
  setup.inputs.placeholder = setup.surface.CreateBitmap(64, 64, pixels.data(), 64 * 4);
  LayoutBlock block = Background();
  block.src = "missing";
  // The height stays 100, so the zero width alone extends the placeholder to the whole surface.
  block.w = 0;
  DrawBackgroundBlock(setup.surface, ResolveBlock(block, Page::kHome), setup.inputs);
  ASSERT_EQ(setup.surface.commands().size(), 1u);
  EXPECT_EQ(setup.surface.commands()[0].bitmap, setup.inputs.placeholder);
  EXPECT_EQ(setup.surface.commands()[0].rect, (RectF{0, 0, 884, 562}));
}

TEST(RenderBackgroundBlock, WithoutPictureTheBlockIsFilledWithItsColour) {
  const struct {
    const char* bg;
    int32_t alpha, radius;
    DrawKind kind;
    Color color;
  } cases[] = {
      {"#f5f5f5", 100, 8, DrawKind::kFillRoundedRect, Rgba255(0xf5, 0xf5, 0xf5, 1)},
      {"#f5f5f5", 100, 0, DrawKind::kFillRect, Rgba255(0xf5, 0xf5, 0xf5, 1)},
      {"", 100, 0, DrawKind::kFillRect, Color{0, 0, 0, 1}},  // empty is opaque black
      {"#1890ff", 40, 0, DrawKind::kFillRect, Rgba255(0x18, 0x90, 0xff, 0.4f)},
  };
  for (const auto& c : cases) {
    // The picture lookup is present here too, but the block sets no `src`, so the fill is chosen.
    PictureSetup setup;
    LayoutBlock block = Background();
    block.bg = c.bg;
    block.bg_alpha = c.alpha;
    block.radius = c.radius;
    DrawBackgroundBlock(setup.surface, ResolveBlock(block, Page::kHome), setup.inputs);
    ASSERT_EQ(setup.surface.commands().size(), 1u) << c.bg;
    const DrawCommand& fill = setup.surface.commands()[0];
    EXPECT_EQ(fill.kind, c.kind) << c.bg;
    EXPECT_EQ(fill.rect, (RectF{30, 40, 230, 140}));
    EXPECT_TRUE(ColorNear(fill.color, c.color)) << c.bg;
    // The radius is compared just for the rounded kind, as the plain rectangle is expected at
    // radius 0.
    if (c.kind == DrawKind::kFillRoundedRect) {
      EXPECT_EQ(fill.corner_radius, c.radius);
    }
  }
}

}  // namespace
