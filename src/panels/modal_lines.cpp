/*
 * Draws a text line or a price row of a modal. Both work in the same order: add the top margin,
 * span a box between the content edges at the cursor, draw into it, record the text if the context
 * has a hit list, then add the height and the bottom margin. The cursor left in the context is
 * where the next element starts, so elements stack in the order of the calls.
 */
#include "panels/modal_lines.h"

#include "gfx/hit_list.h"

#include <algorithm>
#include <string>

#include "render/templates.h"

namespace {

// Any other value centres, the empty text and "space_between" included.
TextAlign ModalAlign(const std::string& align) {
  if (align == "left") return TextAlign::kLeading;
  if (align == "right") return TextAlign::kTrailing;
  return TextAlign::kCenter;
}

TextFormat PriceRowFormat(int32_t size, int32_t weight) {
  TextFormat format = MakeTextFormat(kFontYaHeiUi, static_cast<float>(size), RoundFontWeight(weight), false);
  format.paragraph_align = ParagraphAlign::kCenter;
  return format;
}

// `by` is 64 bits wide, so the sum cannot wrap before SaturatedInt brings it back to the cursor's
// type.
void Advance(ModalDrawContext& context, int64_t by) { context.cursor = SaturatedInt(context.cursor + by); }

}  // namespace

void DrawModalText(DrawingSurface& surface, ModalDrawContext& context, const ModalTextStyle& style) {
  if (style.enabled == 0) return;
  Advance(context, style.margin_top);
  // A font size of 16 with a line height of 1.5 gives a box 24 high.
  const int32_t line_height = RoundedInt(static_cast<double>(style.font_size) * style.line_height);

  TextFormat format = MakeTextFormat(style.font_family.empty() ? kFontYaHeiUi : style.font_family,
                                     static_cast<float>(style.font_size), RoundFontWeight(style.font_weight),
                                     style.font_italic != 0);
  format.align = ModalAlign(style.align);
  format.paragraph_align = ParagraphAlign::kCenter;
  const Color color = ModalColor(context, style.color);
  const float top = static_cast<float>(context.cursor);
  const RectF box{ModalContentLeft(context), top, ModalContentRight(context),
                  static_cast<float>(int64_t{context.cursor} + line_height)};
  const std::string text = ExpandPriceTemplate(style.text, context.prices);
  surface.DrawTextInBox(text, format, box, color, {});
  if (context.hits) AddReadableText(*context.hits, box, text);
  if (style.underline != 0) {
    // The underline runs across the whole content box, not just under the text; lying 1 above the
    // bottom, its stroke of width 1 stays inside the box.
    surface.DrawLine(PointF{box.left, box.bottom - 1}, PointF{box.right, box.bottom - 1}, color, 1);
  }
  Advance(context, int64_t{style.margin_bottom} + line_height);
}

void DrawModalPriceRow(DrawingSurface& surface, ModalDrawContext& context, const ModalPriceRow& row) {
  if (row.enabled == 0) return;
  Advance(context, row.margin_top);
  // Sizes 14 and 20 give a row 24 high.
  const int32_t row_height = SaturatedInt(int64_t{std::max(row.label_size, row.value_size)} + 4);

  const std::string value = ExpandPriceTemplate(row.value_template, context.prices);
  TextFormat label_format = PriceRowFormat(row.label_size, row.label_weight);
  TextFormat value_format = PriceRowFormat(row.value_size, row.value_weight);
  const Color label_color = ModalColor(context, row.label_color);
  const Color value_color = ModalColor(context, row.value_color);
  const RectF box{ModalContentLeft(context), static_cast<float>(context.cursor), ModalContentRight(context),
                  static_cast<float>(int64_t{context.cursor} + row_height)};

  if (row.align == "space_between") {
    label_format.align = TextAlign::kLeading;
    value_format.align = TextAlign::kTrailing;
    surface.DrawTextInBox(row.label_text, label_format, box, label_color, {});
    surface.DrawTextInBox(value, value_format, box, value_color, {});
    if (row.value_strikethrough != 0) {
      // The value ends at the right edge, so its measured width tells where the strike starts: a
      // width of 50 with the edge at 300 gives a line from 250 to 300. Without a measurement the
      // line is left out and the value stays.
      const auto extent = surface.MeasureText(value, value_format, static_cast<float>(context.content_width),
                                              static_cast<float>(row_height));
      if (extent) {
        const float y = box.top + 0.55f * static_cast<float>(row_height);
        surface.DrawLine(PointF{box.right - extent->width, y}, PointF{box.right, y}, value_color, 1.5f);
      }
    }
  } else {
    value_format.align = ModalAlign(row.align);
    surface.DrawTextInBox(row.label_text + value, value_format, box, value_color, {});
  }
  // The recorded text has a space between label and value that the joined drawing lacks; an empty
  // label adds none.
  if (context.hits) AddReadableText(*context.hits, box, row.label_text.empty() ? value : row.label_text + " " + value);
  Advance(context, int64_t{row.margin_bottom} + row_height);
}
