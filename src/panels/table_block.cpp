/*
 * Draws a fixed sample table into a block's box and, separately, records its rows as readable
 * texts. Both functions stop on the same test for a non-empty text and derive the row height by
 * the same division, so what is read matches what is drawn; a change to either has to be made in
 * both. The drawing goes from background to grid to header fill to cell texts, each over the last.
 */
#include "panels/table_block.h"

#include "gfx/colors.h"
#include "render/block_fill.h"
#include "render/layout_numbers.h"
#include "render/text_block.h"

namespace {

constexpr int kRows = 4;
constexpr int kColumns = 3;
const Color kGrid = ParseHexColor("#d9d9d9", 100);
const Color kHeaderFill = ParseHexColor("#fafafa", 100);
const Color kHeaderText = ParseHexColor("#000000", 100);
const Color kBodyText = ParseHexColor("#595959", 100);
constexpr const char* kSample[kRows][kColumns] = {
    {"\xE5\xA7\x93\xE5\x90\x8D", "\xE5\xB9\xB4\xE9\xBE\x84", "\xE5\x9F\x8E\xE5\xB8\x82"},  // 姓名 年龄 城市
    {"\xE5\xBC\xA0\xE4\xB8\x89", "25", "\xE5\x8C\x97\xE4\xBA\xAC"},                        // 张三 25 北京
    {"\xE6\x9D\x8E\xE5\x9B\x9B", "30", "\xE4\xB8\x8A\xE6\xB5\xB7"},                        // 李四 30 上海
    {"\xE7\x8E\x8B\xE4\xBA\x94", "28", "\xE5\xB9\xBF\xE5\xB7\x9E"},                        // 王五 28 广州
};

}  // namespace

void DrawTableBlock(DrawingSurface& surface, const ResolvedBlock& resolved) {
  if (!resolved.text.empty()) return;
  const LayoutBlock& block = resolved.block;
  // The remainders of both divisions stay at the right and the bottom: a box 100 wide and 90 high
  // has cells of 33 by 22, which cover 99 by 88.
  const int32_t cell_w = block.w / kColumns;
  const int32_t cell_h = block.h / kRows;
  const float left = static_cast<float>(block.x);
  const float top = static_cast<float>(block.y);
  const float right = left + static_cast<float>(block.w);
  const float bottom = top + static_cast<float>(block.h);

  FillBlockBackground(surface, resolved);

  const Color grid = kGrid;
  surface.StrokeRect(RectF{left, top, right, bottom}, grid, 1);
  for (int i = 1; i < kRows; ++i) {
    // Multiplied and added in 64 bits, so a block near the int32 limits does not overflow.
    const float line_y = static_cast<float>(int64_t{block.y} + int64_t{i} * cell_h);
    surface.DrawLine(PointF{left, line_y}, PointF{right, line_y}, grid, 1);
  }
  for (int j = 1; j < kColumns; ++j) {
    const float line_x = static_cast<float>(int64_t{block.x} + int64_t{j} * cell_w);
    surface.DrawLine(PointF{line_x, top}, PointF{line_x, bottom}, grid, 1);
  }
  // Painted after the grid; the inset of 1 leaves the outline and the line under the header
  // showing.
  surface.FillRect(RectF{left + 1, top + 1, right - 1, top + static_cast<float>(cell_h) - 1},
                   kHeaderFill);

  // One cell serves for all the texts: size and alignment are set once, the weight per row and the
  // position per cell.
  LayoutBlock cell;
  cell.w = cell_w;
  cell.h = cell_h;
  cell.size = block.size > 0 ? block.size : 14;
  cell.align = "center";
  for (int i = 0; i < kRows; ++i) {
    cell.bold = i == 0 ? 1 : 0;

    for (int j = 0; j < kColumns; ++j) {
      cell.x = SaturatedInt(int64_t{block.x} + int64_t{j} * cell_w);
      cell.y = SaturatedInt(int64_t{block.y} + int64_t{i} * cell_h);
      DrawBlockText(surface, cell, kSample[i][j], i == 0 ? kHeaderText : kBodyText);
    }
  }
}

void RecordTableRows(HitList& hits, const ResolvedBlock& resolved) {
  if (!resolved.text.empty()) return;
  const LayoutBlock& block = resolved.block;
  const int32_t cell_h = block.h / kRows;
  for (int i = 0; i < kRows; ++i) {
    std::string row;
    for (int j = 0; j < kColumns; ++j) {
      if (j > 0) row += ' ';
      row += kSample[i][j];
    }
    // With y 10 and h 90 the last row runs from 76 to 98, and the 2 left above the bottom belong
    // to no row.
    const int64_t top = int64_t{block.y} + int64_t{i} * cell_h;
    const RectF rect{static_cast<float>(block.x), static_cast<float>(top),
                     static_cast<float>(int64_t{block.x} + block.w), static_cast<float>(top + cell_h)};
    // `row` is declared anew on each pass, so the moved-from string is not used again.
    AddReadableText(hits, rect, std::move(row));
  }
}
