/*
 * Checks how a table block is drawn by rendering it onto a recording surface and reading back the
 * captured commands, so no pixels are compared. A block at a fixed position goes through
 * `ResolveBlock` and `DrawTableBlock`, and the captured list is then narrowed to one kind of
 * command. The expected numbers describe three columns and four rows of whole-number cells, the
 * first row styled as a header. Order within the lists matters, because the tests index into them.
 */
#include "panels/table_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"

namespace {

LayoutBlock Table(int32_t w, int32_t h) {
  LayoutBlock block;
  block.type = "table";
  block.x = 20;
  block.y = 30;
  block.w = w;
  block.h = h;
  block.bg = "#ffffff";
  return block;
}

// Each call draws on a fresh surface and returns the commands by value, so the list outlives the
// surface and holds nothing from an earlier draw.
std::vector<DrawCommand> Draw(const LayoutBlock& block) {
  RecordingSurface surface;
  DrawTableBlock(surface, ResolveBlock(block, Page::kHome));
  return surface.commands();
}

// Keeps the drawing order among the matches, which is what makes fixed indexes into the result
// meaningful.
std::vector<DrawCommand> OfKind(const std::vector<DrawCommand>& commands, DrawKind kind) {
  std::vector<DrawCommand> found;
  for (const auto& command : commands) {
    if (command.kind == kind) found.push_back(command);
  }
  return found;
}

const Color kGrid = Rgba255(0xd9, 0xd9, 0xd9, 1);

TEST(PanelsTableBlock, GridStandsAtWholeCellStepsInsideTheFullOutline) {
  // The cell size is an integer quotient: 301 / 3 gives 100 and 203 / 4 gives 50, so both cases
  // share their inner lines. The spare 1 and 3 units stay beyond the last column and row, while
  // the outline and the lines still reach the full 321 and 233.
  const struct {
    int32_t w, h;
    float columns[2];
    float rows[3];
  } cases[] = {
      {300, 200, {120, 220}, {80, 130, 180}},
      {301, 203, {120, 220}, {80, 130, 180}},  // cells of 100 x 50 as well
  };
  for (const auto& c : cases) {
    const auto commands = Draw(Table(c.w, c.h));
    const auto outline = OfKind(commands, DrawKind::kStrokeRect);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].rect, (RectF{20, 30, 20.0f + c.w, 30.0f + c.h}));
    EXPECT_EQ(outline[0].stroke_width, 1);
    EXPECT_TRUE(ColorNear(outline[0].color, kGrid));

    const auto lines = OfKind(commands, DrawKind::kLine);
    ASSERT_EQ(lines.size(), 5u);
    for (int i = 0; i < 3; ++i) {  // horizontal lines across the full width
      EXPECT_EQ(lines[i].from, (PointF{20, c.rows[i]})) << c.w << " row " << i;
      EXPECT_EQ(lines[i].to, (PointF{20.0f + c.w, c.rows[i]})) << c.w << " row " << i;
    }
    // The three horizontal lines are expected first, so the vertical ones start at index 3.
    for (int j = 0; j < 2; ++j) {  // vertical lines across the full height
      EXPECT_EQ(lines[3 + j].from, (PointF{c.columns[j], 30})) << c.w << " column " << j;
      EXPECT_EQ(lines[3 + j].to, (PointF{c.columns[j], 30.0f + c.h})) << c.w << " column " << j;
    }
    for (const auto& line : lines) {
      EXPECT_EQ(line.stroke_width, 1);
      EXPECT_TRUE(ColorNear(line.color, kGrid));
    }
  }
}

TEST(PanelsTableBlock, BoxFillThenInsetHeaderFill) {
  LayoutBlock block = Table(301, 203);
  block.bg.clear();  // the colour rule gives an opaque black box
  const auto fills = OfKind(Draw(block), DrawKind::kFillRect);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].rect, (RectF{20, 30, 321, 233}));
  EXPECT_EQ(fills[0].color, (Color{0, 0, 0, 1}));
  // The right edge is 321 - 1, taken from the full width and not from three cells of 100; the
  // bottom is 30 + 50 - 1.
  EXPECT_EQ(fills[1].rect, (RectF{21, 31, 320, 79}));  // one cell high, inset by 1
  EXPECT_TRUE(ColorNear(fills[1].color, Rgba255(0xfa, 0xfa, 0xfa, 1)));
}

TEST(PanelsTableBlock, RoundedBoxFillFollowsTheBlockRadius) {
  LayoutBlock block = Table(300, 200);
  block.radius = 8;
  block.bg_alpha = 50;
  const auto commands = Draw(block);
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands[0].kind, DrawKind::kFillRoundedRect);
  EXPECT_EQ(commands[0].corner_radius, 8);
  EXPECT_EQ(commands[0].color, (Color{1, 1, 1, 0.5f}));
}

TEST(PanelsTableBlock, SampleCellsAreCentredTextsInTheirCells) {
  const char* const texts[4][3] = {
      {"\xE5\xA7\x93\xE5\x90\x8D", "\xE5\xB9\xB4\xE9\xBE\x84", "\xE5\x9F\x8E\xE5\xB8\x82"},
      {"\xE5\xBC\xA0\xE4\xB8\x89", "25", "\xE5\x8C\x97\xE4\xBA\xAC"},
      {"\xE6\x9D\x8E\xE5\x9B\x9B", "30", "\xE4\xB8\x8A\xE6\xB5\xB7"},
      {"\xE7\x8E\x8B\xE4\xBA\x94", "28", "\xE5\xB9\xBF\xE5\xB7\x9E"},
  };
  const auto cells = OfKind(Draw(Table(301, 203)), DrawKind::kText);
  ASSERT_EQ(cells.size(), 12u);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Cells come row by row: i = 2, j = 1 is index 7, with its left edge at 120 and its top at
      // 130.
      const DrawCommand& cell = cells[static_cast<size_t>(i * 3 + j)];
      const float left = 20.0f + 100.0f * j;
      const float top = 30.0f + 50.0f * i;
      EXPECT_EQ(cell.text, texts[i][j]);
      EXPECT_EQ(cell.rect, (RectF{left, top, left + 100, top + 50})) << i << "," << j;
      EXPECT_EQ(cell.format.align, TextAlign::kCenter);
      EXPECT_EQ(cell.format.paragraph_align, ParagraphAlign::kCenter);
      EXPECT_EQ(cell.format.weight, i == 0 ? 700 : 400) << i;
      EXPECT_TRUE(ColorNear(cell.color, i == 0 ? Color{0, 0, 0, 1} : Rgba255(0x59, 0x59, 0x59, 1))) << i;
    }
  }
}

TEST(PanelsTableBlock, CellFontSizeFromSizeWith14ForNonPositive) {
  const struct {
    int32_t size;
    float expected;
  } cases[] = {{0, 14}, {-3, 14}, {20, 20}, {9, 9}};
  // A size of 9 is kept as it is, so the fallback to 14 is no general minimum.
  for (const auto& c : cases) {
    LayoutBlock block = Table(300, 200);
    block.size = c.size;
    const auto cells = OfKind(Draw(block), DrawKind::kText);
    ASSERT_EQ(cells.size(), 12u);
    for (const auto& cell : cells) EXPECT_EQ(cell.format.size, c.expected) << c.size;
  }
}

TEST(PanelsTableBlock, AnyContentDrawsNothingAtAll) {
  // The single space shows that the test is for an empty string, not for blank text.
  for (const char* content : {"x", " ", "name,age"}) {
    LayoutBlock block = Table(300, 200);
    block.content = content;
    EXPECT_TRUE(Draw(block).empty()) << content;
  }
}

}  // namespace
