#include "widgets/button_block.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"

namespace {

LayoutBlock Button() {
  LayoutBlock block;
  block.type = "button";
  block.id = "buy";
  block.x = 100;
  block.y = 50;
  block.w = 200;
  block.h = 40;
  block.bg = "#1890ff";
  block.content = "buy now";
  return block;
}

constexpr PointF kAway{0, 0};
#define SERVICE_WORD "\xE5\xAE\xA2\xE6\x9C\x8D"  // two characters
constexpr const char* kSixteenCharacters =
    SERVICE_WORD SERVICE_WORD SERVICE_WORD SERVICE_WORD SERVICE_WORD SERVICE_WORD SERVICE_WORD SERVICE_WORD;
#undef SERVICE_WORD
constexpr PointF kOver{150, 70};

BitmapHandle MakeBitmap(RecordingSurface& surface, int32_t width, int32_t height) {
  const std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
  return surface.CreateBitmap(width, height, pixels.data(), width * 4);
}

TEST(UiButtonFillColor, StatesScaleTheChannels) {
  const struct {
    const char* bg;
    bool hover, pressed;
    Color expected;
  } cases[] = {
      {"#1890ff", false, false, Rgba255(0x18, 0x90, 0xff, 1)},
      {"#1890ff", true, false, Color{0x18 / 255.0f * 1.08f, 0x90 / 255.0f * 1.08f, 1, 1}},  // blue capped
      {"#1890ff", true, true, Color{0x18 / 255.0f * 0.85f, 0x90 / 255.0f * 0.85f, 0.85f, 1}},
      {"#1890ff", false, true, Color{0x18 / 255.0f * 0.85f, 0x90 / 255.0f * 0.85f, 0.85f, 1}},
      {"#ffffff", true, false, Color{1, 1, 1, 1}},  // white stays white
      {"#ffffff", true, true, Color{0.85f, 0.85f, 0.85f, 1}},
      {"", false, false, Color{0, 0, 0, 1}},  // not "#rrggbb": opaque black
      {"blue", true, false, Color{0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(ColorNear(ButtonFillColor(ReadBlockColor(c.bg), ButtonFeedback{c.hover, c.pressed}), c.expected))
        << c.bg << " hover " << c.hover << " pressed " << c.pressed;
  }
}

TEST(UiButtonBlock, FillFollowsHoverAndHeldPress) {
  const Color normal = Rgba255(0x18, 0x90, 0xff, 1);
  const Color hovered = ButtonFillColor(ReadBlockColor("#1890ff"), ButtonFeedback{true, false});
  const Color pressed = ButtonFillColor(ReadBlockColor("#1890ff"), ButtonFeedback{true, true});
  WidgetState widgets;
  RecordingSurface surface;
  const auto fill_of_frame = [&](PointF cursor) {
    surface.ClearCommands();
    DrawButtonBlock(surface, widgets, ResolveBlock(Button(), Page::kHome), ButtonBlockInputs{cursor, {}});
    EndFrame(widgets);
    const auto fills = surface.CommandsOfKind(DrawKind::kFillRect);
    return fills.empty() ? Color{} : fills[0].color;
  };
  EXPECT_TRUE(ColorNear(fill_of_frame(kAway), normal));
  EXPECT_TRUE(ColorNear(fill_of_frame(kOver), hovered));
  OnMouseDown(widgets, 150, 70);
  EXPECT_TRUE(ColorNear(fill_of_frame(kOver), pressed));
  EXPECT_TRUE(ColorNear(fill_of_frame(kAway), normal));   // dragged off while held
  EXPECT_TRUE(ColorNear(fill_of_frame(kOver), pressed));  // and back on
  OnMouseUp(widgets, 150, 70);
  EXPECT_TRUE(ColorNear(fill_of_frame(kOver), hovered));
}

TEST(UiButtonBlock, FillIsOpaqueAliasedAndRestoresTheMode) {
  LayoutBlock block = Button();
  block.bg_alpha = 20;  // buttons ignore the fill opacity
  WidgetState widgets;
  RecordingSurface surface;
  DrawButtonBlock(surface, widgets, ResolveBlock(block, Page::kHome), ButtonBlockInputs{kAway, {}});
  const auto fills = surface.CommandsOfKind(DrawKind::kFillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect, (RectF{100, 50, 300, 90}));
  EXPECT_EQ(fills[0].color.a, 1);
  EXPECT_EQ(fills[0].antialias, AntialiasMode::kAliased);
  EXPECT_EQ(surface.GetAntialiasMode(), AntialiasMode::kPerPrimitive);
  const auto texts = surface.CommandsOfKind(DrawKind::kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].antialias, AntialiasMode::kPerPrimitive);

  surface.SetAntialiasMode(AntialiasMode::kAliased);
  DrawButtonBlock(surface, widgets, ResolveBlock(block, Page::kHome), ButtonBlockInputs{kAway, {}});
  EXPECT_EQ(surface.GetAntialiasMode(), AntialiasMode::kAliased);
}

TEST(UiButtonBlock, RadiusOfOneOrMoreRoundsTheFill) {
  const struct {
    int32_t radius;
    DrawKind kind;
  } cases[] = {{0, DrawKind::kFillRect},
               {-3, DrawKind::kFillRect},
               {1, DrawKind::kFillRoundedRect},
               {8, DrawKind::kFillRoundedRect}};
  for (const auto& c : cases) {
    LayoutBlock block = Button();
    block.radius = c.radius;
    WidgetState widgets;
    RecordingSurface surface;
    DrawButtonBlock(surface, widgets, ResolveBlock(block, Page::kHome), ButtonBlockInputs{kAway, {}});
    ASSERT_FALSE(surface.commands().empty());
    const DrawCommand& fill = surface.commands()[0];
    EXPECT_EQ(fill.kind, c.kind) << c.radius;
    EXPECT_EQ(fill.rect, (RectF{100, 50, 300, 90}));
    if (c.kind == DrawKind::kFillRoundedRect) {
      EXPECT_EQ(fill.corner_radius, c.radius);
    }
  }
}

TEST(UiButtonBlock, SquareBorderIsFourBandsOutsideTheBox) {
  LayoutBlock block = Button();
  block.border = "#ff0000";
  block.border_w = 3;
  block.border_alpha = 50;
  WidgetState widgets;
  RecordingSurface surface;
  DrawButtonBlock(surface, widgets, ResolveBlock(block, Page::kHome), ButtonBlockInputs{kAway, {}});
  const auto fills = surface.CommandsOfKind(DrawKind::kFillRect);
  ASSERT_EQ(fills.size(), 5u);  // the fill, then the four bands
  const RectF bands[] = {{97, 47, 303, 50}, {97, 90, 303, 93}, {97, 50, 100, 90}, {300, 50, 303, 90}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(fills[i + 1].rect, bands[i]) << i;
    EXPECT_EQ(fills[i + 1].color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(fills[i + 1].antialias, AntialiasMode::kAliased);
  }
}

TEST(UiButtonBlock, RoundedBorderIsCentredOnTheGrownBox) {
  LayoutBlock block = Button();
  block.border = "#00ff00";
  block.border_w = 3;
  block.radius = 8;
  WidgetState widgets;
  RecordingSurface surface;
  DrawButtonBlock(surface, widgets, ResolveBlock(block, Page::kHome), ButtonBlockInputs{kAway, {}});
  const auto strokes = surface.CommandsOfKind(DrawKind::kStrokeRoundedRect);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].rect, (RectF{98.5f, 48.5f, 301.5f, 91.5f}));
  EXPECT_EQ(strokes[0].corner_radius, 9.5f);
  EXPECT_EQ(strokes[0].stroke_width, 3);
  EXPECT_EQ(strokes[0].color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(strokes[0].antialias, AntialiasMode::kAliased);
}

TEST(UiButtonBlock, BorderNeedsAColourTextAndAPositiveWidth) {
  const struct {
    const char* border;
    const char* border_color;
    int32_t border_w;
  } cases[] = {
      {"", "#ff0000", 2},  // border_color is a table field, not a button's
      {"#ff0000", "", 0},
      {"#ff0000", "", -1},
  };
  for (const auto& c : cases) {
    LayoutBlock block = Button();
    block.border = c.border;
    block.border_color = c.border_color;
    block.border_w = c.border_w;
    WidgetState widgets;
    RecordingSurface surface;
    DrawButtonBlock(surface, widgets, ResolveBlock(block, Page::kHome), ButtonBlockInputs{kAway, {}});
    EXPECT_EQ(surface.CommandsOfKind(DrawKind::kFillRect).size(), 1u) << c.border << " " << c.border_w;
    EXPECT_TRUE(surface.CommandsOfKind(DrawKind::kStrokeRoundedRect).empty());
  }
}

TEST(UiButtonBlock, LabelIsCentredInTheBlockFont) {
  LayoutBlock block = Button();
  block.content = "{{price}} now";  // drawn as it stands
  block.size = 18;
  block.bold = 1;
  block.italic = 1;
  block.color = "#333333";
  WidgetState widgets;
  RecordingSurface surface;
  DrawButtonBlock(surface, widgets, ResolveBlock(block, Page::kHome), ButtonBlockInputs{kAway, {}});
  const auto texts = surface.CommandsOfKind(DrawKind::kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "{{price}} now");
  EXPECT_EQ(texts[0].rect, (RectF{100, 50, 300, 90}));
  EXPECT_EQ(texts[0].format.family, "Microsoft YaHei");
  EXPECT_EQ(texts[0].format.size, 18);
  EXPECT_EQ(texts[0].format.weight, 700);
  EXPECT_TRUE(texts[0].format.italic);
  EXPECT_EQ(texts[0].format.align, TextAlign::kCenter);
  EXPECT_EQ(texts[0].format.paragraph_align, ParagraphAlign::kCenter);
  EXPECT_TRUE(ColorNear(texts[0].color, Rgba255(0x33, 0x33, 0x33, 1)));
}

TEST(UiButtonBlock, LabelColourDefaultsToWhiteAndEmptyContentDrawsNoText) {
  LayoutBlock block = Button();
  WidgetState widgets;
  RecordingSurface surface;
  DrawButtonBlock(surface, widgets, ResolveBlock(block, Page::kHome), ButtonBlockInputs{kAway, {}});
  const auto texts = surface.CommandsOfKind(DrawKind::kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(texts[0].format.weight, 400);

  block.content.clear();
  surface.ClearCommands();
  DrawButtonBlock(surface, widgets, ResolveBlock(block, Page::kHome), ButtonBlockInputs{kAway, {}});
  EXPECT_TRUE(surface.CommandsOfKind(DrawKind::kText).empty());
}

// A service button's icon and label, centred together. The fixed measure gives a Chinese
// character the font size in width: "客服" at 14 is 28 wide.
TEST(UiButtonBlock, ServiceIconSitsBeforeTheLabelAndThePairIsCentred) {
  const struct {
    const char* content;
    int32_t icon_w, icon_h;
    RectF icon, text;
  } cases[] = {
      // ih 24, iw 24, group 24 + 6 + 28 = 58, left 100 + (200 - 58) / 2 = 171
      {"\xE5\xAE\xA2\xE6\x9C\x8D", 80, 80, {171, 58, 195, 82}, {201, 50, 300, 90}},
      // a picture twice as wide: iw 48, group 82, left 159
      {"\xE5\xAE\xA2\xE6\x9C\x8D", 160, 80, {159, 58, 207, 82}, {213, 50, 300, 90}},
      // a label wider than the block: the group starts at the left edge
      // a label wider than the block (it wraps at 196 of 200): the group starts at the left edge
      {kSixteenCharacters, 80, 80, {100, 58, 124, 82}, {130, 50, 300, 90}},
  };
  for (const auto& c : cases) {
    LayoutBlock block = Button();
    block.type = "service_button";
    block.content = c.content;
    WidgetState widgets;
    RecordingSurface surface;
    const BitmapHandle icon = MakeBitmap(surface, c.icon_w, c.icon_h);
    DrawButtonBlock(surface, widgets, ResolveBlock(block, Page::kHome), ButtonBlockInputs{kAway, [icon] { return icon; }});
    const auto bitmaps = surface.CommandsOfKind(DrawKind::kBitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].bitmap, icon);
    EXPECT_EQ(bitmaps[0].rect, c.icon) << c.icon_w;
    EXPECT_EQ(bitmaps[0].opacity, 1);
    const auto texts = surface.CommandsOfKind(DrawKind::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect, c.text);
    EXPECT_EQ(texts[0].format.align, TextAlign::kLeading);
    EXPECT_EQ(texts[0].format.paragraph_align, ParagraphAlign::kCenter);
  }
}

TEST(UiButtonBlock, UnmeasurableLabelCountsAsZeroWide) {
  LayoutBlock block = Button();
  block.type = "service_button";
  WidgetState widgets;
  RecordingSurface surface;
  surface.set_text_measure([](std::string_view, const TextFormat&, float, float) { return std::nullopt; });
  const BitmapHandle icon = MakeBitmap(surface, 80, 80);
  DrawButtonBlock(surface, widgets, ResolveBlock(block, Page::kHome), ButtonBlockInputs{kAway, [icon] { return icon; }});
  const auto bitmaps = surface.CommandsOfKind(DrawKind::kBitmap);
  ASSERT_EQ(bitmaps.size(), 1u);
  EXPECT_EQ(bitmaps[0].rect, (RectF{185, 58, 209, 82}));  // group 30: left 100 + 170 / 2
}

TEST(UiButtonBlock, IconOnlyForServiceButtonsThatHaveOne) {
  const struct {
    const char* type;
    bool icon_available;
    int expected_lookups;
  } cases[] = {
      {"service_button", false, 1},
      {"contact_service", true, 0},  // a service role, but not the iconed type
      {"button", true, 0},
  };
  for (const auto& c : cases) {
    LayoutBlock block = Button();
    block.type = c.type;
    WidgetState widgets;
    RecordingSurface surface;
    const BitmapHandle icon = c.icon_available ? MakeBitmap(surface, 80, 80) : BitmapHandle{};
    int lookups = 0;
    DrawButtonBlock(surface, widgets, ResolveBlock(block, Page::kHome), ButtonBlockInputs{kAway, [&] {
                                                                 ++lookups;
                                                                 return icon;
                                                               }});
    EXPECT_EQ(lookups, c.expected_lookups) << c.type;
    EXPECT_TRUE(surface.CommandsOfKind(DrawKind::kBitmap).empty()) << c.type;
    const auto texts = surface.CommandsOfKind(DrawKind::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].format.align, TextAlign::kCenter);
    EXPECT_EQ(texts[0].rect, (RectF{100, 50, 300, 90}));
  }
}

}  // namespace
