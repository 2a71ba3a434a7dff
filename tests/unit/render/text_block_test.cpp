#include "render/text_block.h"

#include <gtest/gtest.h>

#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"

namespace {

LayoutBlock TextBlock() {
  LayoutBlock block;
  block.type = "text";
  block.x = 10;
  block.y = 20;
  block.w = 200;
  block.h = 30;
  block.content = "{{order_no}} \xE8\xAE\xA2\xE5\x8D\x95";
  block.color = "#ff0000";
  return block;
}

DrawCommand DrawOne(const LayoutBlock& block) {
  RecordingSurface surface;
  DrawTextBlock(surface, ResolveBlock(block, Page::kHome));
  EXPECT_EQ(surface.commands().size(), 1u);
  return surface.commands().empty() ? DrawCommand{} : surface.commands()[0];
}

TEST(RenderTextBlock, DrawsContentAsItStandsInTheBlockBox) {
  const DrawCommand text = DrawOne(TextBlock());
  EXPECT_EQ(text.kind, DrawKind::kText);
  EXPECT_EQ(text.text, TextBlock().content);
  EXPECT_EQ(text.rect, (RectF{10, 20, 210, 50}));
  EXPECT_EQ(text.color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(text.format.family, "Microsoft YaHei");
  EXPECT_EQ(text.format.size, 14);
  EXPECT_EQ(text.format.weight, 400);
  EXPECT_FALSE(text.format.italic);
  EXPECT_EQ(text.format.wrap, WordWrap::kWrap);
  EXPECT_EQ(text.format.trimming, Trimming::kNone);
  EXPECT_TRUE(text.ranges.empty());
}

TEST(RenderTextBlock, AlignmentPicksBothAxes) {
  const struct {
    const char* align;
    TextAlign horizontal;
    ParagraphAlign vertical;
  } cases[] = {
      {"right", TextAlign::kTrailing, ParagraphAlign::kNear},
      {"center", TextAlign::kCenter, ParagraphAlign::kCenter},
      {"left", TextAlign::kLeading, ParagraphAlign::kNear},
      {"", TextAlign::kLeading, ParagraphAlign::kNear},
      {"Center", TextAlign::kLeading, ParagraphAlign::kNear},  // exact words only
  };
  for (const auto& c : cases) {
    LayoutBlock block = TextBlock();
    block.align = c.align;
    const DrawCommand text = DrawOne(block);
    EXPECT_EQ(text.format.align, c.horizontal) << c.align;
    EXPECT_EQ(text.format.paragraph_align, c.vertical) << c.align;
  }
}

TEST(RenderTextBlock, BoldAndItalicFlags) {
  LayoutBlock block = TextBlock();
  block.bold = 1;
  block.italic = 1;
  block.size = 20;
  const DrawCommand text = DrawOne(block);
  EXPECT_EQ(text.format.weight, 700);
  EXPECT_TRUE(text.format.italic);
  EXPECT_EQ(text.format.size, 20);
}

TEST(RenderTextBlock, EmptyColourIsOpaqueBlackAndUnderlineIsIgnored) {
  LayoutBlock block = TextBlock();
  block.color.clear();
  block.underline = 1;
  const DrawCommand text = DrawOne(block);  // one command: no separate underline either
  EXPECT_EQ(text.color, (Color{0, 0, 0, 1}));
  EXPECT_FALSE(text.format.underline);
}

}  // namespace
