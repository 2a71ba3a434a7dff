/*
 * Pins down how a modal's button is sized and painted. A test fills a ModalButtonStyle, draws it
 * on a RecordingSurface and reads back the recorded commands, whose order matters: shadow, fill,
 * outline, label, with shadow and outline present just when the style and the state call for them.
 * MeasureButtonWidth gives the width, and the resulting rectangle then serves the hover test, the
 * fill, the outline and the label alike. Expected coordinates rest on the surface's built-in text
 * measure, so a test that needs another width installs its own before drawing.
 */
#include "panels/modal_button.h"

#include <gtest/gtest.h>

#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"

namespace {

// Leaves width, border and shadow at their defaults. Drawn unchanged, it is 14 + 2 x 20 = 54 wide
// and 40 high and gives two commands, the fill and then the label.
ModalButtonStyle Button() {
  ModalButtonStyle style;
  style.text = "ok";  // 2 x 7 = 14 wide at size 14 in the fixed measure
  style.padding_x = 20;
  style.height = 40;
  style.bg_color = "#1890ff";
  style.bg_color_hover = "#40a9ff";
  style.bg_color_active = "#096dd9";
  style.text_color = "#ffffff";
  style.text_color_hover = "#ffff00";
  style.border_radius = 6;
  return style;
}

// Sets the pointer alone. Opacity keeps its default, at which colours come out with the alpha they
// were written with.
ModalDrawContext Pointer(float x, float y, bool held) {
  ModalDrawContext context;
  context.pointer.position = PointF{x, y};
  context.pointer.button_held = held;
  return context;
}

// Gives the same extent whatever the text, format or box. The width is captured by value, so the
// function stays valid after this helper has returned.
TextMeasure FixedWidth(float width) {
  return [width](std::string_view, const TextFormat&, float, float) {
    return std::optional<TextExtent>(TextExtent{width, 20});
  };
}

// A set width is final: neither the 14 of the label nor the 40 of padding is added to the 96.
TEST(PanelsMeasureButtonWidth, SetWidthWinsOverTheLabel) {
  RecordingSurface surface;
  ModalButtonStyle style = Button();
  style.width = 96;
  EXPECT_EQ(MeasureButtonWidth(surface, style), 96);
}

// The measured width becomes a whole number, half going up, and gains 2 x 20: 73.4 gives 73 + 40 =
// 113 and 73.5 gives 74 + 40 = 114. A label of no width still leaves the padding.
TEST(PanelsMeasureButtonWidth, LabelWidthIsRoundedThenPadded) {
  const struct {
    float measured;
    int32_t expected;
  } cases[] = {{73.4f, 113}, {73.5f, 114}, {0, 40}};
  for (const auto& c : cases) {
    RecordingSurface surface;
    surface.set_text_measure(FixedWidth(c.measured));
    EXPECT_EQ(MeasureButtonWidth(surface, Button()), c.expected) << c.measured;
  }
}

TEST(PanelsMeasureButtonWidth, MeasuresInTheUiFaceInAWideBox) {
  RecordingSurface surface;
  TextFormat seen;
  float seen_w = 0, seen_h = 0;
  std::string seen_text;
  // Runs inside MeasureButtonWidth and copies what it is given into the locals above. The text is
  // copied to a std::string because a string_view does not own its characters.
  surface.set_text_measure([&](std::string_view text, const TextFormat& format, float w, float h) {
    seen_text = std::string(text);
    seen = format;
    seen_w = w;
    seen_h = h;
    return std::optional<TextExtent>(TextExtent{10, 10});
  });
  ModalButtonStyle style = Button();
  style.text = "{{new_price}}";
  style.font_family = "SimSun";  // not used for measuring
  style.font_italic = 1;
  // Weights go up to a multiple of 100, so 650 is measured as 700.
  style.font_weight = 650;
  style.font_size = 15;
  MeasureButtonWidth(surface, style);
  EXPECT_EQ(seen_text, "{{new_price}}");
  EXPECT_EQ(seen.family, "Microsoft YaHei UI");
  EXPECT_EQ(seen.weight, 700);
  EXPECT_EQ(seen.size, 15);
  EXPECT_FALSE(seen.italic);
  EXPECT_EQ(seen_w, 1000);
  EXPECT_EQ(seen_h, 60);
}

// When the measure returns nothing, 60 stands in for the label: 60 + 2 x 20 = 100.
TEST(PanelsMeasureButtonWidth, UnmeasurableLabelCountsAs60) {
  RecordingSurface surface;
  surface.set_text_measure([](std::string_view, const TextFormat&, float, float) { return std::nullopt; });
  EXPECT_EQ(MeasureButtonWidth(surface, Button()), 100);
}

// The padding is already the largest int32_t, so counting it twice cannot fit. The sum has to stop
// at that maximum, as signed overflow is undefined.
TEST(PanelsMeasureButtonWidth, HugePaddingSaturates) {
  RecordingSurface surface;
  ModalButtonStyle style = Button();
  style.padding_x = 2147483647;
  EXPECT_EQ(MeasureButtonWidth(surface, style), 2147483647);
}

TEST(PanelsModalButton, GeometryFromTheMeasuredWidthAndDefaultHeight) {
  RecordingSurface surface;
  surface.set_text_measure(FixedWidth(73.4f));
  ModalButtonStyle style = Button();
  style.height = 0;
  // A height of 0 means 40, hence the bottom at 440; the right edge is 300 + 73 + 40 = 413. The
  // pointer lies outside, so neither flag is set.
  const ModalButtonResult result = DrawModalButton(surface, Pointer(-1, -1, false), style, 300, 400);
  EXPECT_EQ(result.rect, (RectF{300, 400, 413, 440}));
  EXPECT_FALSE(result.hovered);
  EXPECT_FALSE(result.pressed);
}

// Right and bottom edges count as inside, so x = 154 hovers and 154.1 does not. The button is held
// in every case, which makes pressed follow hovered exactly.
TEST(PanelsModalButton, HoverIncludesEveryEdgeAsTheClickDoes) {
  // The button spans (100, 50) to (154, 90).
  const struct {
    float x, y;
    bool hovered;
  } cases[] = {{100, 50, true},     {153.9f, 89.9f, true}, {154, 60, true},     {120, 90, true},
               {154, 90, true},     {154.1f, 60, false},   {120, 90.1f, false}, {99.9f, 60, false},
               {120, 49.9f, false}};
  for (const auto& c : cases) {
    RecordingSurface surface;
    const ModalButtonResult result = DrawModalButton(surface, Pointer(c.x, c.y, true), Button(), 100, 50);
    EXPECT_EQ(result.hovered, c.hovered) << c.x << "," << c.y;
    EXPECT_EQ(result.pressed, c.hovered) << c.x << "," << c.y;
  }
}

// Holding the button counts as a press just when the pointer is over it. A press has its own fill
// but takes the hover colours for text and border; there is no separate active colour for those
// here.
TEST(PanelsModalButton, ColoursFollowTheState) {
  ModalButtonStyle style = Button();
  style.border_width = 2;
  style.border_color = "#000000";
  style.border_color_hover = "#ff0000";
  const struct {
    const char* name;
    ModalDrawContext context;
    bool hovered, pressed;
    Color bg, text, border;
  } cases[] = {
      {"idle", Pointer(0, 0, false), false, false, Rgba255(0x18, 0x90, 0xff, 1), Rgba255(255, 255, 255, 1),
       Rgba255(0, 0, 0, 1)},
      {"held elsewhere", Pointer(0, 0, true), false, false, Rgba255(0x18, 0x90, 0xff, 1),
       Rgba255(255, 255, 255, 1), Rgba255(0, 0, 0, 1)},
      {"hovered", Pointer(110, 60, false), true, false, Rgba255(0x40, 0xa9, 0xff, 1), Rgba255(255, 255, 0, 1),
       Rgba255(255, 0, 0, 1)},
      {"pressed", Pointer(110, 60, true), true, true, Rgba255(0x09, 0x6d, 0xd9, 1), Rgba255(255, 255, 0, 1),
       Rgba255(255, 0, 0, 1)},
  };
  for (const auto& c : cases) {
    RecordingSurface surface;
    const ModalButtonResult result = DrawModalButton(surface, c.context, style, 100, 50);
    EXPECT_EQ(result.hovered, c.hovered) << c.name;
    EXPECT_EQ(result.pressed, c.pressed) << c.name;
    ASSERT_EQ(surface.commands().size(), 3u) << c.name;
    const DrawCommand& fill = surface.commands()[0];
    const DrawCommand& border = surface.commands()[1];
    const DrawCommand& label = surface.commands()[2];
    EXPECT_EQ(fill.kind, DrawKind::kFillRoundedRect);
    EXPECT_EQ(fill.rect, result.rect);
    EXPECT_EQ(fill.corner_radius, 6);
    EXPECT_TRUE(ColorNear(fill.color, c.bg)) << c.name;
    EXPECT_EQ(border.kind, DrawKind::kStrokeRoundedRect);
    EXPECT_EQ(border.rect, result.rect);
    EXPECT_EQ(border.stroke_width, 2);
    EXPECT_TRUE(ColorNear(border.color, c.border)) << c.name;
    EXPECT_EQ(label.kind, DrawKind::kText);
    EXPECT_TRUE(ColorNear(label.color, c.text)) << c.name;
  }
}

// While hovered, the outline needs the hover colour; border_color is not used in its place.
TEST(PanelsModalButton, NoOutlineWhenTheStateHasNoBorderColourOrNoWidth) {
  ModalButtonStyle style = Button();
  style.border_width = 2;
  style.border_color = "#000000";  // no hover colour
  RecordingSurface hovered;
  DrawModalButton(hovered, Pointer(110, 60, false), style, 100, 50);
  EXPECT_TRUE(hovered.CommandsOfKind(DrawKind::kStrokeRoundedRect).empty());

  // The idle state does have a border colour, so here it is the width of 0 that drops the outline.
  style.border_width = 0;
  RecordingSurface idle;
  DrawModalButton(idle, Pointer(0, 0, false), style, 100, 50);
  EXPECT_TRUE(idle.CommandsOfKind(DrawKind::kStrokeRoundedRect).empty());
}

TEST(PanelsModalButton, FlatShadowGrowsByHalfTheBlurAndIsDrawnFirst) {
  ModalButtonStyle style = Button();
  style.shadow_color = "#00000040";
  style.shadow_blur = 10;
  style.shadow_offset_x = 2;
  style.shadow_offset_y = 4;
  RecordingSurface surface;
  const ModalButtonResult result = DrawModalButton(surface, Pointer(0, 0, false), style, 100, 50);
  ASSERT_EQ(surface.commands().size(), 3u);
  const DrawCommand& shadow = surface.commands()[0];
  EXPECT_EQ(shadow.kind, DrawKind::kFillRoundedRect);
  // Half the blur is 5 on each side, then the offset (2, 4) moves the whole: left -5 + 2 = -3, top
  // -5 + 4 = -1, right 5 + 2 = 7, bottom 5 + 4 = 9. The corner radius grows likewise, 6 + 5 = 11.
  EXPECT_EQ(shadow.rect, (RectF{result.rect.left - 3, result.rect.top - 1, result.rect.right + 7,
                                result.rect.bottom + 9}));
  EXPECT_EQ(shadow.corner_radius, 11);
  EXPECT_TRUE(ColorNear(shadow.color, Rgba255(0, 0, 0, 0x40 / 255.0f)));
  EXPECT_EQ(surface.commands()[1].rect, result.rect);
}

TEST(PanelsModalButton, NoShadowWhenPressedTransparentOrUnblurred) {
  ModalButtonStyle base = Button();
  base.shadow_color = "#00000040";
  base.shadow_blur = 10;
  const struct {
    const char* name;
    const char* color;
    int32_t blur;
    bool pressed;
  } cases[] = {{"pressed", "#00000040", 10, true},
               {"transparent", "#00000000", 10, false},
               {"empty", "", 10, false},
               {"no blur", "#00000040", 0, false}};
  for (const auto& c : cases) {
    ModalButtonStyle style = base;
    style.shadow_color = c.color;
    style.shadow_blur = c.blur;
    RecordingSurface surface;
    DrawModalButton(surface, c.pressed ? Pointer(110, 60, true) : Pointer(0, 0, false), style, 100, 50);
    // The shadow and the button's own fill are the same kind of command, so a count of one means
    // the shadow was left out.
    EXPECT_EQ(surface.CommandsOfKind(DrawKind::kFillRoundedRect).size(), 1u) << c.name;
  }
}

TEST(PanelsModalButton, LabelIsCentredUnexpandedInItsOwnFace) {
  ModalButtonStyle style = Button();
  style.text = "{{new_price}}";
  style.font_family = "";
  style.font_size = 16;
  style.font_weight = 520;
  style.font_italic = 1;
  RecordingSurface surface;
  const ModalButtonResult result = DrawModalButton(surface, Pointer(0, 0, false), style, 10, 20);
  const DrawCommand& label = surface.commands().back();
  EXPECT_EQ(label.text, "{{new_price}}");
  EXPECT_EQ(label.rect, result.rect);
  EXPECT_EQ(label.format.family, "Microsoft YaHei UI");
  EXPECT_EQ(label.format.size, 16);
  // 520 becomes 600, which tells rounding up from rounding to the nearest hundred.
  EXPECT_EQ(label.format.weight, 600);
  EXPECT_TRUE(label.format.italic);
  EXPECT_EQ(label.format.align, TextAlign::kCenter);
  EXPECT_EQ(label.format.paragraph_align, ParagraphAlign::kCenter);

  style.font_family = "SimHei";
  RecordingSurface own;
  DrawModalButton(own, Pointer(0, 0, false), style, 10, 20);
  EXPECT_EQ(own.commands().back().format.family, "SimHei");
}

TEST(PanelsModalButton, EveryColourFadesWithTheModal) {
  ModalButtonStyle style = Button();
  style.shadow_color = "#00000080";
  style.shadow_blur = 4;
  style.border_width = 1;
  style.border_color = "#000000";
  ModalDrawContext context = Pointer(0, 0, false);
  context.opacity = 0.25f;
  RecordingSurface surface;
  DrawModalButton(surface, context, style, 10, 20);
  ASSERT_EQ(surface.commands().size(), 4u);
  // The modal's opacity multiplies the colour's own alpha: 0.25 x 128 / 255 is about 0.125 for the
  // shadow, while the opaque fill, outline and label end at 0.25.
  EXPECT_NEAR(surface.commands()[0].color.a, 0.25f * 0x80 / 255.0f, 1e-6);
  for (size_t i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(surface.commands()[i].color.a, 0.25f) << i;
}

}  // namespace
