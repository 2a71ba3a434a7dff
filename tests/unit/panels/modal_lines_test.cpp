/*
 * Checks the text lines and price rows of a modal, which are stacked downwards through one shared
 * value, the cursor in ModalDrawContext. A drawing function starts at the cursor, adds its top
 * margin, draws in a box across the content width, and leaves the cursor below its bottom margin
 * for whatever comes next. Disabled items must leave the cursor alone, or later items would shift.
 * Text templates are filled in from the context's prices, and the tests compare the recorded
 * commands and the final cursor with sums worked out by hand.
 */
#include "panels/modal_lines.h"

#include <gtest/gtest.h>

#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"

namespace {

// The content box of a 420-wide modal at X = 240 with 30 of padding on each side.
ModalDrawContext Context() {
  ModalDrawContext context;
  context.box_left = 240;
  context.box_width = 420;
  context.padding_left = 30;
  context.padding_right = 30;
  context.content_width = 360;
  context.cursor = 150;
  context.prices = PriceValues{99, 69, 30};
  return context;
}

ModalTextStyle Title() {
  ModalTextStyle style;
  style.text = "\xE5\x8E\x9F\xE4\xBB\xB7{{original_price}}";  // 原价{{original_price}}
  style.font_size = 22;
  style.font_weight = 700;
  style.color = "#ff4500";
  style.margin_top = 15;
  style.margin_bottom = 4;
  return style;
}

// The cursor moves by margin, line box and margin: 150 + 15 = 165 is the top of the box, 165 + 33
// = 198 its bottom, and 198 + 4 = 202 the new cursor.
TEST(PanelsModalText, DrawsOneLineBoxAndAdvancesTheCursor) {
  RecordingSurface surface;
  ModalDrawContext context = Context();
  DrawModalText(surface, context, Title());

  ASSERT_EQ(surface.commands().size(), 1u);
  const DrawCommand& text = surface.commands()[0];
  // The literal is split before the digits because a hex escape takes in as many hex digits as
  // follow; joined up, the 99 would become part of the last escape.
  EXPECT_EQ(text.text,
            "\xE5\x8E\x9F\xE4\xBB\xB7"
            "99.00");
  // line box 22 x 1.5 = 33 below the 15 of margin
  EXPECT_EQ(text.rect, (RectF{270, 165, 630, 198}));
  EXPECT_EQ(text.format.family, "Microsoft YaHei UI");
  EXPECT_EQ(text.format.size, 22);
  EXPECT_EQ(text.format.weight, 700);
  EXPECT_EQ(text.format.align, TextAlign::kCenter);
  EXPECT_EQ(text.format.paragraph_align, ParagraphAlign::kCenter);
  EXPECT_TRUE(ColorNear(text.color, Rgba255(0xff, 0x45, 0, 1)));
  EXPECT_EQ(context.cursor, 150 + 15 + 33 + 4);
}

TEST(PanelsModalText, LineBoxIsRoundedToWholeDips) {
  const struct {
    int32_t size;
    float line_height;
    int32_t box;
  } cases[] = {{14, 1.5f, 21}, {15, 1.25f, 19}, {15, 1.5f, 23}, {16, 1.0f, 16}, {13, 1.1f, 14}};
  for (const auto& c : cases) {
    RecordingSurface surface;
    ModalDrawContext context = Context();
    ModalTextStyle style;
    style.font_size = c.size;
    style.line_height = c.line_height;
    DrawModalText(surface, context, style);
    EXPECT_EQ(context.cursor, 150 + c.box) << c.size << " x " << c.line_height;
    EXPECT_EQ(surface.commands()[0].rect.bottom, 150 + c.box);
  }
}

// Title has margins of 15 and 4, so an unmoved cursor shows that those are skipped along with the
// text.
TEST(PanelsModalText, DisabledDrawsNothingAndKeepsTheCursor) {
  RecordingSurface surface;
  ModalDrawContext context = Context();
  ModalTextStyle style = Title();
  style.enabled = 0;
  DrawModalText(surface, context, style);
  EXPECT_TRUE(surface.commands().empty());
  EXPECT_EQ(context.cursor, 150);
}

// An empty family falls back to the UI face and an unknown alignment such as "middle" to centred.
// Weights go up to a multiple of 100 and are at least 100: 450 gives 500, 0 gives 100, and 900
// stays.
TEST(PanelsModalText, FaceAlignmentAndWeightRules) {
  const struct {
    const char* family;
    const char* align;
    int32_t weight;
    const char* expected_family;
    TextAlign expected_align;
    int32_t expected_weight;
  } cases[] = {
      {"", "left", 450, "Microsoft YaHei UI", TextAlign::kLeading, 500},
      {"SimSun", "right", 0, "SimSun", TextAlign::kTrailing, 100},
      {"SimSun", "middle", 900, "SimSun", TextAlign::kCenter, 900},
  };
  for (const auto& c : cases) {
    RecordingSurface surface;
    ModalDrawContext context = Context();
    ModalTextStyle style;
    style.font_family = c.family;
    style.align = c.align;
    style.font_weight = c.weight;
    style.font_italic = 1;
    DrawModalText(surface, context, style);
    const TextFormat& format = surface.commands()[0].format;
    EXPECT_EQ(format.family, c.expected_family);
    EXPECT_EQ(format.align, c.expected_align);
    EXPECT_EQ(format.weight, c.expected_weight);
    EXPECT_TRUE(format.italic);
    EXPECT_FALSE(format.underline);
  }
}

// The opacity is limited to 0..1 before it multiplies the colour's alpha. With 1.7 the alpha stays
// 128 / 255, about 0.5; limiting the product instead would let it reach about 0.85.
TEST(PanelsModalText, OpacityScalesTheColourClamped) {
  const struct {
    float opacity;
    float alpha;
  } cases[] = {{0.5f, 0.5f * 0x80 / 255.0f}, {1.7f, 0x80 / 255.0f}, {-1, 0}};
  for (const auto& c : cases) {
    RecordingSurface surface;
    ModalDrawContext context = Context();
    context.opacity = c.opacity;
    ModalTextStyle style;
    style.color = "#33669980";
    DrawModalText(surface, context, style);
    EXPECT_TRUE(ColorNear(surface.commands()[0].color, Rgba255(0x33, 0x66, 0x99, c.alpha))) << c.opacity;
  }
}

// The underline spans the content width, 270 to 630, and not the width of the words. The line box
// ends at 198, so it lies at 197, in the text's colour with the fading already applied.
TEST(PanelsModalText, UnderlineIsALineOneDipAboveTheBoxBottom) {
  RecordingSurface surface;
  ModalDrawContext context = Context();
  context.opacity = 0.5f;
  ModalTextStyle style = Title();
  style.underline = 1;
  DrawModalText(surface, context, style);
  ASSERT_EQ(surface.commands().size(), 2u);
  const DrawCommand& line = surface.commands()[1];
  EXPECT_EQ(line.kind, DrawKind::kLine);
  EXPECT_EQ(line.from, (PointF{270, 197}));
  EXPECT_EQ(line.to, (PointF{630, 197}));
  EXPECT_EQ(line.stroke_width, 1);
  EXPECT_EQ(line.color, surface.commands()[0].color);
}

// The top margin alone takes the cursor past the int32_t range. Once at the maximum it has to stay
// there while the line box and the bottom margin are added.
TEST(PanelsModalText, HugeMarginsSaturateInsteadOfOverflowing) {
  RecordingSurface surface;
  ModalDrawContext context = Context();
  ModalTextStyle style;
  style.margin_top = 2147483647;
  style.margin_bottom = 2147483647;
  DrawModalText(surface, context, style);
  EXPECT_EQ(context.cursor, 2147483647);
}

// Leaves align and the margins at their defaults, which are label left with value right, and 8
// above and below. The value is the larger of the two texts, so it sets the row's height.
ModalPriceRow NewPriceRow() {
  ModalPriceRow row;
  row.label_text = "\xE7\x8E\xB0\xE4\xBB\xB7";  // 现价
  row.label_size = 16;
  row.label_color = "#666666";
  row.value_template = "\xEF\xBF\xA5{{new_price}}";
  row.value_size = 28;
  row.value_weight = 650;
  row.value_color = "#ff4500";
  return row;
}

TEST(PanelsModalPriceRow, SpaceBetweenPutsLabelLeftAndValueRight) {
  RecordingSurface surface;
  ModalDrawContext context = Context();
  DrawModalPriceRow(surface, context, NewPriceRow());

  ASSERT_EQ(surface.commands().size(), 2u);
  const DrawCommand& label = surface.commands()[0];
  const DrawCommand& value = surface.commands()[1];
  // Both texts get this same full-width box; their opposite alignments are what keeps them apart.
  const RectF row{270, 158, 630, 190};  // margin 8, row max(16, 28) + 4 = 32
  EXPECT_EQ(label.text, "\xE7\x8E\xB0\xE4\xBB\xB7");
  EXPECT_EQ(label.rect, row);
  EXPECT_EQ(label.format.family, "Microsoft YaHei UI");
  EXPECT_EQ(label.format.size, 16);
  EXPECT_EQ(label.format.weight, 400);
  EXPECT_EQ(label.format.align, TextAlign::kLeading);
  EXPECT_EQ(label.format.paragraph_align, ParagraphAlign::kCenter);
  EXPECT_TRUE(ColorNear(label.color, Rgba255(0x66, 0x66, 0x66, 1)));
  EXPECT_EQ(value.text,
            "\xEF\xBF\xA5"
            "69.00");
  EXPECT_EQ(value.rect, row);
  EXPECT_EQ(value.format.size, 28);
  EXPECT_EQ(value.format.weight, 700);
  EXPECT_EQ(value.format.align, TextAlign::kTrailing);
  EXPECT_EQ(value.format.paragraph_align, ParagraphAlign::kCenter);
  EXPECT_FALSE(value.format.italic);
  EXPECT_TRUE(ColorNear(value.color, Rgba255(0xff, 0x45, 0, 1)));
  EXPECT_EQ(context.cursor, 150 + 8 + 32 + 8);
}

// The line covers just the value: the text is right-aligned, so it starts at 630 - 56 = 574 and
// ends at the content edge. Its height is 0.55 of the row, 158 + 11 = 169.
TEST(PanelsModalPriceRow, StrikeThroughSpansTheMeasuredValueAtTheRight) {
  RecordingSurface surface;
  ModalDrawContext context = Context();
  ModalPriceRow row;
  row.value_template = "\xEF\xBF\xA5{{original_price}}";  // "￥99.00": 16 + 5 x 8 = 56 wide at 16
  row.value_strikethrough = 1;
  row.value_color = "#999999";
  DrawModalPriceRow(surface, context, row);

  ASSERT_EQ(surface.commands().size(), 3u);
  const DrawCommand& line = surface.commands()[2];
  EXPECT_EQ(line.kind, DrawKind::kLine);
  const float y = 158 + 0.55f * 20;  // row of 16 + 4 after a margin of 8
  EXPECT_FLOAT_EQ(line.from.x, 630 - 56);
  EXPECT_FLOAT_EQ(line.from.y, y);
  EXPECT_FLOAT_EQ(line.to.x, 630);
  EXPECT_FLOAT_EQ(line.to.y, y);
  EXPECT_EQ(line.stroke_width, 1.5f);
  EXPECT_EQ(line.color, surface.commands()[1].color);
}

// The measure must see the format the value is drawn in, or the line would not match the text. The
// box is the row itself, 360 x 32, and the width is used unrounded: 630 - 40.5 = 589.5.
TEST(PanelsModalPriceRow, StrikeThroughIsMeasuredInTheContentWidthAndValueFormat) {
  RecordingSurface surface;
  float seen_width = 0, seen_height = 0;
  TextFormat seen_format;
  surface.set_text_measure([&](std::string_view, const TextFormat& format, float w, float h) {
    seen_format = format;
    seen_width = w;
    seen_height = h;
    return std::optional<TextExtent>(TextExtent{40.5f, 10});
  });
  ModalDrawContext context = Context();
  ModalPriceRow row = NewPriceRow();
  row.value_strikethrough = 1;
  DrawModalPriceRow(surface, context, row);
  EXPECT_EQ(seen_width, 360);
  EXPECT_EQ(seen_height, 32);
  EXPECT_EQ(seen_format.size, 28);
  EXPECT_EQ(seen_format.weight, 700);
  EXPECT_FLOAT_EQ(surface.commands()[2].from.x, 630 - 40.5f);
}

// There is no fallback width here, unlike the button's 60. The texts and the cursor are the same
// as for a row without the line.
TEST(PanelsModalPriceRow, StrikeThroughIsLeftOutWhenTheValueCannotBeMeasured) {
  RecordingSurface surface;
  surface.set_text_measure([](std::string_view, const TextFormat&, float, float) { return std::nullopt; });
  ModalDrawContext context = Context();
  ModalPriceRow row = NewPriceRow();
  row.value_strikethrough = 1;
  DrawModalPriceRow(surface, context, row);
  EXPECT_EQ(surface.CommandsOfKind(DrawKind::kLine).size(), 0u);
  EXPECT_EQ(surface.CommandsOfKind(DrawKind::kText).size(), 2u);
  EXPECT_EQ(context.cursor, 150 + 8 + 32 + 8);
}

// With an alignment other than the default, label and expanded value are joined with nothing
// between them. The label's own size and colour are dropped, since one command carries one format.
TEST(PanelsModalPriceRow, OtherAlignmentsDrawOneTextInTheValueStyle) {
  const struct {
    const char* align;
    TextAlign expected;
  } cases[] = {
      {"center", TextAlign::kCenter}, {"left", TextAlign::kLeading}, {"right", TextAlign::kTrailing}};
  for (const auto& c : cases) {
    RecordingSurface surface;
    ModalDrawContext context = Context();
    ModalPriceRow row = NewPriceRow();
    row.align = c.align;
    row.value_strikethrough = 1;  // not used when the two are joined
    DrawModalPriceRow(surface, context, row);
    ASSERT_EQ(surface.commands().size(), 1u) << c.align;
    const DrawCommand& text = surface.commands()[0];
    EXPECT_EQ(text.text,
              "\xE7\x8E\xB0\xE4\xBB\xB7\xEF\xBF\xA5"
              "69.00");
    EXPECT_EQ(text.format.align, c.expected);
    EXPECT_EQ(text.format.size, 28);
    EXPECT_EQ(text.format.weight, 700);
    EXPECT_TRUE(ColorNear(text.color, Rgba255(0xff, 0x45, 0, 1)));
  }
}

TEST(PanelsModalPriceRow, DisabledDrawsNothingAndKeepsTheCursor) {
  RecordingSurface surface;
  ModalDrawContext context = Context();
  ModalPriceRow row = NewPriceRow();
  row.enabled = 0;
  DrawModalPriceRow(surface, context, row);
  EXPECT_TRUE(surface.commands().empty());
  EXPECT_EQ(context.cursor, 150);
}

// The same placeholder in value_template does become a price, so expansion must be applied to the
// value alone and not to the row as a whole.
TEST(PanelsModalPriceRow, LabelTextIsNotExpanded) {
  RecordingSurface surface;
  ModalDrawContext context = Context();
  ModalPriceRow row = NewPriceRow();
  row.label_text = "{{new_price}}";
  DrawModalPriceRow(surface, context, row);
  EXPECT_EQ(surface.commands()[0].text, "{{new_price}}");
}

}  // namespace
