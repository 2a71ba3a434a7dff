/*
 * Checks three overlays drawn above a page: a toast block, a progress block and a short message
 * near the bottom of the surface. Drawing is captured on a recording surface and compared as a
 * sequence of commands, because shadows, boxes, clips and text depend on their order. The progress
 * geometry comes from a separate layout function, so most of its arithmetic is tested without
 * drawing. Clips and layers must be closed again, which the open-scope count confirms at the end
 * of a draw. The message's visibility is a pure comparison of tick values.
 */
#include "render/overlays.h"

#include <gtest/gtest.h>

#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "gfx/colors.h"
#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"

namespace {

// Reduces a recording to its order of kinds, so a single comparison catches missing, extra and
// misplaced commands.
std::vector<DrawKind> KindsOf(const RecordingSurface& surface) {
  std::vector<DrawKind> kinds;
  for (const DrawCommand& command : surface.commands()) kinds.push_back(command.kind);
  return kinds;
}

LayoutBlock Toast() {
  LayoutBlock block;
  block.type = "toast_phone_error";
  block.x = 300;
  block.y = 200;
  block.w = 240;
  block.h = 44;
  block.bg = "#202020";
  block.bg_alpha = 80;
  block.radius = 6;
  block.content = "请输入正确的手机号";
  // A width of 0 gives no stroke, so the base toast is expected without an outline; the border
  // test sets its own width.
  block.border_w = 0;
  return block;
}

TEST(RenderToastBlock, ShadowThenFillThenClippedOneLineText) {
  RecordingSurface surface;
  DrawToastBlock(surface, ResolveBlock(Toast(), Page::kHome));
  ASSERT_EQ(KindsOf(surface),
            (std::vector<DrawKind>{DrawKind::kFillRoundedRect, DrawKind::kFillRoundedRect,
                                   DrawKind::kPushClip, DrawKind::kText, DrawKind::kPopClip}));
  // A reference into the surface, so nothing may be drawn or cleared while it is in use.
  const std::vector<DrawCommand>& c = surface.commands();
  EXPECT_EQ(c[0].rect, (RectF{302, 202, 542, 246}));  // 2 right, 2 down
  EXPECT_EQ(c[0].corner_radius, 6);
  EXPECT_TRUE(ColorNear(c[0].color, Color{0, 0, 0, 0.1f}));
  EXPECT_EQ(c[1].rect, (RectF{300, 200, 540, 244}));
  EXPECT_TRUE(ColorNear(c[1].color, Rgba255(0x20, 0x20, 0x20, 0.8f)));

  EXPECT_EQ(c[2].rect, (RectF{300, 200, 540, 244}));
  EXPECT_EQ(c[2].clip_mode, AntialiasMode::kPerPrimitive);
  EXPECT_EQ(c[3].text, "请输入正确的手机号");
  EXPECT_EQ(c[3].rect, (RectF{300, 200, 540, 244}));
  EXPECT_TRUE(ColorNear(c[3].color, Color{1, 1, 1, 1}));  // empty colour: white
  EXPECT_EQ(c[3].format.family, kFontYaHei);
  EXPECT_EQ(c[3].format.size, 14);
  EXPECT_EQ(c[3].format.weight, 400);
  EXPECT_EQ(c[3].format.align, TextAlign::kCenter);
  EXPECT_EQ(c[3].format.paragraph_align, ParagraphAlign::kCenter);
  EXPECT_EQ(c[3].format.wrap, WordWrap::kNoWrap);  // a long text is cut at the edge, not wrapped
  EXPECT_EQ(c[3].format.trimming, Trimming::kCharacter);
  // Zero means that the clip pushed around the text has been popped; a clip left open would cut
  // off whatever is drawn next.
  EXPECT_EQ(surface.open_scopes(), 0u);
}

TEST(RenderToastBlock, BorderStyleAndEmptyContent) {
  LayoutBlock block = Toast();
  block.border = "#ff0000";
  block.border_w = 2;
  block.bold = 1;
  block.italic = 1;
  block.size = 0;
  block.color = "#112233";
  RecordingSurface surface;
  DrawToastBlock(surface, ResolveBlock(block, Page::kHome));
  // Exactly one outline is expected, and it is rounded because the block keeps its radius of 6.
  const std::vector<DrawCommand> strokes = surface.CommandsOfKind(DrawKind::kStrokeRoundedRect);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].stroke_width, 2);
  EXPECT_TRUE(ColorNear(strokes[0].color, Color{1, 0, 0, 1}));
  const std::vector<DrawCommand> texts = surface.CommandsOfKind(DrawKind::kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].format.size, 14);  // below 1
  EXPECT_EQ(texts[0].format.weight, 700);
  EXPECT_TRUE(texts[0].format.italic);
  EXPECT_TRUE(ColorNear(texts[0].color, Rgba255(0x11, 0x22, 0x33, 1)));

  // Without text the clip must go as well, so no empty push and pop pair remains.
  block.content.clear();
  surface.ClearCommands();
  DrawToastBlock(surface, ResolveBlock(block, Page::kHome));
  EXPECT_TRUE(surface.CommandsOfKind(DrawKind::kText).empty());
  EXPECT_TRUE(surface.CommandsOfKind(DrawKind::kPushClip).empty());
}

// The bar's own fields keep their defaults. The expected geometry shows them as a bar of 300 x 6,
// a gap of 6 and a radius of 3.
LayoutBlock Progress(const std::string& caption) {
  LayoutBlock block;
  block.type = "loading_box";
  block.x = 100;
  block.y = 50;
  block.w = 330;
  block.h = 62;
  block.size = 14;
  block.content = caption;
  block.bg = "#000000";
  block.bg_alpha = 60;
  block.radius = 8;
  return block;
}

TEST(RenderProgressBlock, GeometryWithAndWithoutCaption) {
  const ProgressLayout plain = LayOutProgressBlock(ResolveBlock(Progress(""), Page::kHome), 0);
  EXPECT_FALSE(plain.has_caption);
  // The bar is centred both ways: 100 + (330 - 300) / 2 = 115 and 50 + (62 - 6) / 2 = 78.
  EXPECT_EQ(plain.bar, (RectF{115, 78, 415, 84}));  // 300 x 6, bar top = y + 28
  EXPECT_EQ(plain.bar_radius, 3);

  const ProgressLayout captioned = LayOutProgressBlock(ResolveBlock(Progress("正在查询订单"), Page::kHome), 0);
  ASSERT_TRUE(captioned.has_caption);
  // line height round(14 x 1.3) = 18, content 6 + 6 + 18 = 30, top = 50 + 16
  EXPECT_EQ(captioned.caption, (RectF{100, 66, 430, 84}));
  // The bar follows the caption: 66 + 18 for the line and 6 for the gap give a top of 90.
  EXPECT_EQ(captioned.bar, (RectF{115, 90, 415, 96}));

  // 15 x 1.3 = 19.5 rounds up to 20: content 32, top = 50 + 15.
  LayoutBlock fifteen = Progress("x");
  fifteen.size = 15;
  EXPECT_EQ(LayOutProgressBlock(ResolveBlock(fifteen, Page::kHome), 0).caption, (RectF{100, 65, 430, 85}));

  // Content taller than the block starts at the block's top; sizes below 1 take the defaults.
  LayoutBlock small = Progress("x");
  // With 30 units of content in a height of 10, centring would give an offset of -10. It is held
  // at 0, so the caption starts at 50 and the bar at 50 + 18 + 6 = 74.
  small.h = 10;
  small.progress_width = 0;
  small.progress_height = -2;
  small.text_gap = 0;
  small.size = 0;
  // A negative radius takes the default of 3, but 0 is a valid value that gives square corners,
  // unlike the sizes above.
  small.progress_radius = -1;
  const ProgressLayout clamped = LayOutProgressBlock(ResolveBlock(small, Page::kHome), 0);
  EXPECT_EQ(clamped.caption, (RectF{100, 50, 430, 68}));
  EXPECT_EQ(clamped.bar, (RectF{115, 74, 415, 80}));
  EXPECT_EQ(clamped.bar_radius, 3);

  // Sizes that are not centred on whole DIPs stay fractional.
  LayoutBlock odd = Progress("");
  odd.w = 331;
  odd.h = 63;
  // Half of 331 - 300 is 15.5 and half of 63 - 6 is 28.5, and neither is rounded.
  EXPECT_EQ(LayOutProgressBlock(ResolveBlock(odd, Page::kHome), 0).bar, (RectF{115.5f, 78.5f, 415.5f, 84.5f}));
}

TEST(RenderProgressBlock, FillWidthFollowsTheClampedProgress) {
  // The fill is the bar's width times the progress as a percentage: 300 x 45 / 100 = 135. Values
  // are held between 0 and 100. NaN needs its own case because comparisons with it are false, so a
  // plain clamp would pass it on into the rectangle.
  const struct {
    float progress;
    float fill_right;
  } cases[] = {
      {45, 115 + 135}, {0, 115},   {-5, 115},
      {100, 415},      {250, 415}, {std::numeric_limits<float>::quiet_NaN(), 115},
  };
  for (const auto& c : cases) {
    const ProgressLayout layout = LayOutProgressBlock(ResolveBlock(Progress(""), Page::kHome), c.progress);
    EXPECT_EQ(layout.fill, (RectF{115, 78, c.fill_right, 84})) << c.progress;
  }
}

TEST(RenderProgressBlock, BoxCaptionTrackThenFillInsideTheRoundedLayer) {
  RecordingSurface surface;
  DrawProgressBlock(surface, ResolveBlock(Progress("正在查询订单"), Page::kHome), 45);
  // The caption's clip is closed before the track is drawn, so the bar, which lies below the
  // caption, is not cut away. The layer then encloses the fill alone.
  ASSERT_EQ(KindsOf(surface),
            (std::vector<DrawKind>{DrawKind::kFillRoundedRect, DrawKind::kPushClip, DrawKind::kText,
                                   DrawKind::kPopClip, DrawKind::kFillRoundedRect, DrawKind::kPushLayer,
                                   DrawKind::kFillRect, DrawKind::kPopLayer}));
  const std::vector<DrawCommand>& c = surface.commands();
  EXPECT_EQ(c[0].rect, (RectF{100, 50, 430, 112}));
  EXPECT_TRUE(ColorNear(c[0].color, Color{0, 0, 0, 0.6f}));
  EXPECT_EQ(c[1].rect, (RectF{100, 66, 430, 84}));
  EXPECT_EQ(c[2].text, "正在查询订单");
  EXPECT_EQ(c[2].format.wrap, WordWrap::kNoWrap);
  EXPECT_EQ(c[2].format.trimming, Trimming::kCharacter);
  EXPECT_TRUE(ColorNear(c[2].color, Color{1, 1, 1, 1}));
  // Track: rounded, #333333.
  EXPECT_EQ(c[4].rect, (RectF{115, 90, 415, 96}));
  EXPECT_EQ(c[4].corner_radius, 3);
  EXPECT_TRUE(ColorNear(c[4].color, Rgba255(0x33, 0x33, 0x33, 1)));
  // The layer's mask is the rounded track, so only the fill's left end is rounded.
  EXPECT_EQ(c[5].rect, (RectF{115, 90, 415, 96}));
  EXPECT_EQ(c[5].corner_radius, 3);
  // The fill is a plain rectangle ending at 115 + 135 = 250, well short of the mask's rounded
  // right end.
  EXPECT_EQ(c[6].rect, (RectF{115, 90, 250, 96}));
  EXPECT_TRUE(ColorNear(c[6].color, Rgba255(0x18, 0x90, 0xff, 1)));
  EXPECT_EQ(surface.open_scopes(), 0u);
}

TEST(RenderProgressBlock, PlainShapesWithoutRadiusOrLayerAndNoFillAtZero) {
  LayoutBlock block = Progress("");
  block.bg.clear();
  block.bg_alpha = 0;  // no box at all
  block.progress_bg = "#eeeeee";
  block.progress_color = "#00ff00";

  RecordingSurface surface;
  // At progress 0 the fill has no width, so neither it nor its layer is recorded.
  DrawProgressBlock(surface, ResolveBlock(block, Page::kHome), 0);
  EXPECT_EQ(KindsOf(surface), (std::vector<DrawKind>{DrawKind::kFillRoundedRect}));  // the track only

  // Square corners need no mask, so the fill is drawn straight onto the track without a layer.
  block.progress_radius = 0;
  surface.ClearCommands();
  DrawProgressBlock(surface, ResolveBlock(block, Page::kHome), 50);
  ASSERT_EQ(KindsOf(surface), (std::vector<DrawKind>{DrawKind::kFillRect, DrawKind::kFillRect}));
  EXPECT_TRUE(ColorNear(surface.commands()[0].color, Rgba255(0xee, 0xee, 0xee, 1)));
  EXPECT_EQ(surface.commands()[1].rect, (RectF{115, 78, 265, 84}));
  EXPECT_TRUE(ColorNear(surface.commands()[1].color, Color{0, 1, 0, 1}));

  block.progress_radius = 3;
  // When a layer cannot be opened, the fill is still drawn, with square ends. No pop may follow
  // the failed push, which the mismatched-pop count checks. The setting stays on for the rest of
  // the test.
  surface.set_layers_fail(true);
  surface.ClearCommands();
  DrawProgressBlock(surface, ResolveBlock(block, Page::kHome), 100);
  ASSERT_EQ(KindsOf(surface), (std::vector<DrawKind>{DrawKind::kFillRoundedRect, DrawKind::kFillRect}));
  EXPECT_EQ(surface.commands()[1].rect, (RectF{115, 78, 415, 84}));
  EXPECT_EQ(surface.open_scopes(), 0u);
  EXPECT_EQ(surface.mismatched_pops(), 0);

  // An empty `bg` with an opacity still draws the box, opaque black at that opacity.
  block.bg_alpha = 100;
  surface.ClearCommands();
  DrawProgressBlock(surface, ResolveBlock(block, Page::kHome), 0);
  ASSERT_FALSE(surface.commands().empty());
  EXPECT_EQ(surface.commands()[0].kind, DrawKind::kFillRoundedRect);
  EXPECT_EQ(surface.commands()[0].rect, (RectF{100, 50, 430, 112}));
  EXPECT_TRUE(ColorNear(surface.commands()[0].color, Color{0, 0, 0, 1}));
}

TEST(RenderToastMessage, ShowingUntilItsTickWhateverTheWrap) {
  // The cases fit a wrapping 32-bit difference read as signed: the toast shows while until - now
  // is above 0. For 1000 at 0xFFFFFF00 that is 1256, so it shows; for 0xFFFFF000 at 5000 it is
  // -9096. Zero is reserved for "never set" and needs its own test, since 0 - 4000000000 wraps to
  // a positive 294967296.
  const struct {
    Tick until;
    Tick now;
    bool showing;
  } cases[] = {
      {0, 0, false},  // never set
      {0, 4000000000u, false},
      {11500, 10000, true},
      {11500, 11499, true},
      {11500, 11500, false},
      {11500, 20000, false},
      {1000, 0xFFFFFF00u, true},   // set 1500 ms before the tick count wrapped
      {0xFFFFF000u, 5000, false},  // long gone: does not come back after the wrap
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToastShowing(c.until, c.now), c.showing) << c.until << " at " << c.now;
  }
}

TEST(RenderToastMessage, CentredNearTheBottomInADarkBox) {
  RecordingSurface surface(SizeF{884, 561});
  DrawToastMessage(surface, "客服链接已复制");  // 7 wide characters: 105 x 18 by the fixed measure
  ASSERT_EQ(KindsOf(surface), (std::vector<DrawKind>{DrawKind::kFillRoundedRect, DrawKind::kText}));
  // The box must come first, or it would cover the text.
  const DrawCommand& box = surface.commands()[0];
  // The measured text gets 22 on each side and 12 above and below. The vertical centre is 460 here
  // and 370 on the surface 400 high, which agrees with the smaller of 460 and height - 30.
  const RectF expected{442 - 74.5f, 460 - 21, 442 + 74.5f, 460 + 21};  // (105 + 44) / 2, (18 + 24) / 2
  EXPECT_EQ(box.rect, expected);
  EXPECT_EQ(box.corner_radius, 8);
  EXPECT_TRUE(ColorNear(box.color, Color{0, 0, 0, 0.75f}));
  const DrawCommand& text = surface.commands()[1];
  EXPECT_EQ(text.text, "客服链接已复制");
  // The text gets the whole box as its rectangle, and centred alignment on both axes places it
  // inside the padding.
  EXPECT_EQ(text.rect, expected);
  EXPECT_TRUE(ColorNear(text.color, Color{1, 1, 1, 1}));
  EXPECT_EQ(text.format.size, 15);
  EXPECT_EQ(text.format.weight, 400);
  EXPECT_EQ(text.format.align, TextAlign::kCenter);
  EXPECT_EQ(text.format.paragraph_align, ParagraphAlign::kCenter);
}

TEST(RenderToastMessage, ShortTextLowWindowUnmeasurableAndEmpty) {
  RecordingSurface surface(SizeF{600, 400});
  DrawToastMessage(surface, "ok");  // 15 wide: the box is still 120
  ASSERT_EQ(surface.commands().size(), 2u);
  // Padding alone would give 15 + 44 = 59, so the minimum width of 120 applies, 60 on either side
  // of 300.
  EXPECT_EQ(surface.commands()[0].rect, (RectF{240, 370 - 21, 360, 370 + 21}));  // centre at 400 - 30

  // When measuring fails, a text size of 200 x 24 is assumed and padded as usual: 244 x 48, or 122
  // and 24 from the centre.
  surface.set_text_measure([](std::string_view, const TextFormat&, float, float) { return std::nullopt; });
  surface.ClearCommands();
  DrawToastMessage(surface, "ok");
  ASSERT_EQ(surface.commands().size(), 2u);
  EXPECT_EQ(surface.commands()[0].rect, (RectF{300 - 122, 370 - 24, 300 + 122, 370 + 24}));  // 200 x 24

  surface.ClearCommands();
  // An empty message leaves no box behind, even though a minimum width exists.
  DrawToastMessage(surface, "");
  EXPECT_TRUE(surface.commands().empty());
}

}  // namespace
