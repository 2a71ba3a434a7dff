#include "widgets/dropdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/colors.h"
#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"
#include "layout/block_kind.h"
#include "render/resolved_block.h"

namespace {

LayoutBlock DropdownBlock(const char* id = "version") {
  LayoutBlock block;
  block.type = "version_dropdown";
  block.id = id;
  block.x = 100;
  block.y = 200;
  block.w = 240;
  block.h = 40;
  block.size = 16;
  block.bg = "#ffffff";
  block.bg_alpha = 80;
  block.border = "#d9d9d9";
  block.options = {"basic", "pro", "ultimate"};
  return block;
}

Path Triangle(PointF a, PointF b, PointF c) {
  Path path;
  PathMoveTo(path, a);
  PathLineTo(path, b);
  PathLineTo(path, c);
  path.closed = true;
  return path;
}

class UiDropdownBox : public ::testing::Test {
 protected:
  void Draw(const LayoutBlock& block) {
    surface.ClearCommands();
    DrawDropdownBlock(surface, widgets, ResolveBlock(block, Page::kHome), cursor);
  }
  std::vector<DrawCommand> Of(DrawKind kind) const { return surface.CommandsOfKind(kind); }

  RecordingSurface surface;
  WidgetState widgets;
  PointF cursor{0, 0};
};

TEST_F(UiDropdownBox, ClosedBoxDrawsTheSelectedOptionAndADownArrow) {
  Draw(DropdownBlock());
  std::vector<DrawKind> kinds;
  for (const DrawCommand& command : surface.commands()) kinds.push_back(command.kind);
  EXPECT_EQ(kinds, (std::vector<DrawKind>{DrawKind::kFillRect, DrawKind::kStrokeRect, DrawKind::kPushClip,
                                          DrawKind::kText, DrawKind::kPopClip, DrawKind::kFillPath}));
  const std::vector<DrawCommand>& c = surface.commands();
  EXPECT_EQ(c[0].rect, (RectF{100, 200, 340, 240}));
  EXPECT_TRUE(ColorNear(c[0].color, ParseHexColor("#ffffff", 80)));
  EXPECT_EQ(c[1].rect, (RectF{100, 200, 340, 240}));
  EXPECT_EQ(c[1].stroke_width, 1);
  const RectF text_box{112, 200, 112 + 198, 240};
  EXPECT_EQ(c[2].rect, text_box);
  EXPECT_EQ(c[3].text, "basic");
  EXPECT_EQ(c[3].rect, text_box);
  EXPECT_EQ(c[3].format.align, TextAlign::kCenter);
  EXPECT_EQ(c[3].format.paragraph_align, ParagraphAlign::kCenter);
  EXPECT_EQ(c[3].format.wrap, WordWrap::kNoWrap);
  EXPECT_EQ(c[3].format.trimming, Trimming::kCharacter);
  EXPECT_EQ(c[3].format.size, 16);
  EXPECT_TRUE(ColorNear(c[3].color, Color{0, 0, 0, 1}));
  // c = 100 + 240 - 20, m = 200 + 20
  EXPECT_EQ(c[5].path, Triangle({316, 218}, {324, 218}, {320, 222}));
  EXPECT_TRUE(ColorNear(c[5].color, ParseHexColor("#595959", 100)));
  EXPECT_EQ(surface.open_scopes(), 0u);
}

TEST_F(UiDropdownBox, ArrowPointsUpWhileOpenAndHalvesOddHeights) {
  LayoutBlock block = DropdownBlock();
  block.h = 41;  // m = 200 + 20
  SetDropdownOpen(widgets, "version", true);
  Draw(block);
  ASSERT_EQ(Of(DrawKind::kFillPath).size(), 1u);
  EXPECT_EQ(Of(DrawKind::kFillPath)[0].path, Triangle({316, 222}, {324, 222}, {320, 218}));
  EXPECT_EQ(DropdownArrowPath(block, false), Triangle({316, 218}, {324, 218}, {320, 222}));
}

TEST_F(UiDropdownBox, HoverAddsTenPointsOfOpacity) {
  const struct {
    int32_t bg_alpha;
    bool hover;
    int32_t drawn;
  } cases[] = {{80, false, 80}, {80, true, 90}, {95, true, 100}, {100, true, 100}, {0, true, 10}};
  for (const auto& c : cases) {
    LayoutBlock block = DropdownBlock();
    block.bg = "#102030";
    block.bg_alpha = c.bg_alpha;
    cursor = c.hover ? PointF{340, 240} : PointF{341, 240};  // edges inclusive
    Draw(block);
    EXPECT_EQ(widgets.dropdowns.at("version").hover, c.hover);
    EXPECT_TRUE(ColorNear(Of(DrawKind::kFillRect).at(0).color, ParseHexColor("#102030", c.drawn)))
        << c.bg_alpha << " hover " << c.hover;
  }
}

TEST_F(UiDropdownBox, RoundedBoxBorderWidthsAndTextStyle) {
  LayoutBlock block = DropdownBlock();
  block.radius = 8;
  block.border_alpha = 50;
  block.border_w = 3;
  block.bold = 1;
  block.italic = 1;
  block.color = "#ff0000";
  Draw(block);
  ASSERT_EQ(Of(DrawKind::kFillRoundedRect).size(), 1u);
  EXPECT_EQ(Of(DrawKind::kFillRoundedRect)[0].corner_radius, 8);
  ASSERT_EQ(Of(DrawKind::kStrokeRoundedRect).size(), 1u);
  EXPECT_EQ(Of(DrawKind::kStrokeRoundedRect)[0].stroke_width, 3);
  EXPECT_TRUE(ColorNear(Of(DrawKind::kStrokeRoundedRect)[0].color, ParseHexColor("#d9d9d9", 50)));
  const DrawCommand text = Of(DrawKind::kText).at(0);
  EXPECT_EQ(text.format.weight, 700);
  EXPECT_TRUE(text.format.italic);
  EXPECT_TRUE(ColorNear(text.color, ParseHexColor("#ff0000", 100)));

  block.radius = 0;
  block.border_w = 1;
  block.border_width = 0;
  Draw(block);
  EXPECT_EQ(Of(DrawKind::kStrokeRect).at(0).stroke_width, 1);  // at least 1
  block.border_width = 2;
  Draw(block);
  EXPECT_EQ(Of(DrawKind::kStrokeRect).at(0).stroke_width, 2);
  block.border.clear();
  Draw(block);
  EXPECT_TRUE(Of(DrawKind::kStrokeRect).empty());
}

TEST_F(UiDropdownBox, NarrowBoxClipsTheTextAway) {
  LayoutBlock block = DropdownBlock();
  block.w = 30;
  Draw(block);
  EXPECT_EQ(Of(DrawKind::kPushClip).at(0).rect, (RectF{112, 200, 112, 240}));
}

TEST_F(UiDropdownBox, TheBlocksSelectedIndexStartsTheStateOnly) {
  LayoutBlock block = DropdownBlock();
  block.selected_index = 2;
  Draw(block);
  EXPECT_EQ(DropdownSelected(widgets, "version"), 2);
  EXPECT_EQ(Of(DrawKind::kText).at(0).text, "ultimate");

  SetDropdownSelected(widgets, "version", 0);  // the buyer's choice stays
  Draw(block);
  EXPECT_EQ(DropdownSelected(widgets, "version"), 0);
  EXPECT_EQ(Of(DrawKind::kText).at(0).text, "basic");

  for (int32_t index : {-1, 3, 99}) {
    widgets = WidgetState{};
    block.selected_index = index;
    Draw(block);
    EXPECT_EQ(DropdownSelected(widgets, "version"), 0) << index;
  }
}

TEST_F(UiDropdownBox, NoTextWithoutASelectedOption) {
  LayoutBlock block = DropdownBlock();
  SetDropdownSelected(widgets, "version", 5);
  Draw(block);
  EXPECT_TRUE(Of(DrawKind::kText).empty());
  EXPECT_EQ(surface.open_scopes(), 0u);
  block.options.clear();
  SetDropdownSelected(widgets, "version", 0);
  Draw(block);
  EXPECT_TRUE(Of(DrawKind::kText).empty());
  EXPECT_EQ(Of(DrawKind::kFillPath).size(), 1u);  // the arrow still
}

TEST(UiDropdownState, LookupsDoNotCreateEntries) {
  WidgetState widgets;
  EXPECT_FALSE(IsDropdownOpen(widgets, "x"));
  EXPECT_EQ(DropdownSelected(widgets, "x"), 0);
  EXPECT_TRUE(widgets.dropdowns.empty());
  SetDropdownSelected(widgets, "x", 4);
  EXPECT_EQ(DropdownSelected(widgets, "x"), 4);
  EXPECT_FALSE(IsDropdownOpen(widgets, "x"));
  SetDropdownOpen(widgets, "", true);  // an empty id is a name like any other
  EXPECT_TRUE(IsDropdownOpen(widgets, ""));
}

TEST(UiDropdownState, WhichBlocksAreDropdowns) {
  const struct {
    const char* type;
    const char* render_as;
    bool dropdown;
  } cases[] = {{"dropdown", "", true},     {"version_dropdown", "", true}, {"select_dropdown", "", true},
               {"text", "dropdown", true}, {"下拉框", "", true},           {"dropdown_x", "", false},
               {"Dropdown", "", false},    {"text", "下拉框", true},       {"dropdown", "text", false}};
  for (const auto& c : cases) {
    LayoutBlock block;
    block.type = c.type;
    block.render_as = c.render_as;
    EXPECT_EQ(BlockKindOf(block, false) == BlockKind::kDropdown, c.dropdown)
        << c.type << " / " << c.render_as;
  }
}

TEST(UiDropdownState, ClicksToggleTheTopmostDropdownHitOrCloseAll) {
  LayoutBlock first = DropdownBlock("first");
  LayoutBlock overlapping = DropdownBlock("overlapping");
  LayoutBlock other = DropdownBlock("other");
  other.y = 300;
  LayoutBlock by_render = DropdownBlock("by_render");
  by_render.type = "box";
  by_render.render_as = "dropdown";
  by_render.y = 400;
  LayoutBlock text;
  text.type = "text";
  text.x = 0;
  text.y = 0;
  text.w = 900;
  text.h = 600;
  HitList blocks;  // the targets of a frame that drew these blocks in this order
  for (const LayoutBlock& block : {text, first, overlapping, other, by_render}) {
    RecordBlockTarget(blocks, ResolveBlock(block, Page::kHome));
  }
  WidgetState widgets;

  ToggleDropdownAt(widgets, blocks, 340, 240);  // the corner of both: the one drawn on top
  EXPECT_TRUE(IsDropdownOpen(widgets, "overlapping"));
  EXPECT_FALSE(IsDropdownOpen(widgets, "first"));

  ToggleDropdownAt(widgets, blocks, 150, 320);  // another one opens; the first stays open
  EXPECT_TRUE(IsDropdownOpen(widgets, "overlapping"));
  EXPECT_TRUE(IsDropdownOpen(widgets, "other"));

  ToggleDropdownAt(widgets, blocks, 150, 220);  // a second click closes it
  EXPECT_FALSE(IsDropdownOpen(widgets, "overlapping"));
  EXPECT_TRUE(IsDropdownOpen(widgets, "other"));

  ToggleDropdownAt(widgets, blocks, 150, 420);
  EXPECT_TRUE(IsDropdownOpen(widgets, "by_render"));

  ToggleDropdownAt(widgets, blocks, 99, 220);  // on no dropdown: all close
  EXPECT_FALSE(IsDropdownOpen(widgets, "other"));
  EXPECT_FALSE(IsDropdownOpen(widgets, "by_render"));
  EXPECT_EQ(widgets.dropdowns.count("first"), 0u);  // under the other, never touched, never made
}

}  // namespace
