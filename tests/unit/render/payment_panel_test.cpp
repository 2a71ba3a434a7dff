/*
 * Draws the payment selector, the two overlays of the QR block and the scan hint onto a recording
 * surface, then compares the recorded commands and click targets with worked-out rectangles,
 * colours and texts. The selector tests share a fixture holding session, layout block and icon
 * lookup: a test sets the session, draws, then inspects what was recorded. The tables for the
 * overlays and the hint use a fresh surface for each row. Commands are often matched by position,
 * so a changed drawing order can fail here even when the picture would look the same.
 */
#include "render/payment_panel.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gfx/colors.h"
#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"
#include "session/session_state.h"

namespace {

const Color kAccent = Rgba255(0x18, 0x90, 0xff, 1);
const Color kWhite{1, 1, 1, 1};

void ExpectRegion(const RectF& region, RectF expected) {
  EXPECT_EQ(region.left, expected.left);
  EXPECT_EQ(region.top, expected.top);
  EXPECT_EQ(region.right, expected.right);
  EXPECT_EQ(region.bottom, expected.bottom);
}

// The selector on a recording surface, with channel icons made on that surface. The fixed
// text measure makes "微信支付" 52 and "支付宝" 39 DIPs wide at size 13.
class RenderPaymentMethods : public ::testing::Test {
 protected:
  RenderPaymentMethods() {
    const uint32_t pixels[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
    for (const char* name : {"pm_wechat", "pm_alipay"}) {
      icons[name] = surface.CreateBitmap(2, 2, reinterpret_cast<const uint8_t*>(pixels), 8);
    }
    // The lookup reads the map at call time, so a test that empties the map later gets an empty
    // handle. It logs the name before searching, so names that are not found are recorded too.
    icon = [this](const std::string& name) {
      asked.push_back(name);
      auto found = icons.find(name);
      return found == icons.end() ? BitmapHandle{} : found->second;
    };
    block.type = "payment_method_icon";
    // The position is the top left corner of the first channel's box, but the width and height are
    // those of the icon alone; the box stays 120 x 40.
    block.x = 600;
    block.y = 150;
    block.w = 24;
    block.h = 24;
  }

  // Commands and targets are cleared first, so a test can change the session or the block and draw
  // again. The log of asked names is not cleared and grows over the passes of one test.
  void Draw() {
    surface.ClearCommands();
    hits.targets.clear();
    DrawPaymentMethods(surface, block, PayChannelOptionsOf(session.config), session.pay_channel, icon, hits);
  }

  // Members are destroyed in reverse order, so the surface outlives the bitmap handles made on it.
  RecordingSurface surface;
  std::map<std::string, BitmapHandle> icons;
  std::vector<std::string> asked;
  PictureLookup icon;
  HitList hits;
  LayoutBlock block;
  SessionState session;
};

// The default channel leads only if it is enabled and spelled exactly; otherwise WeChat comes
// before Alipay, and a disabled channel is left out.
TEST(RenderPayChannelOptions, DefaultFirstWhenEnabledThenTheOther) {
  const struct {
    bool wechat, alipay;
    const char* default_channel;
    std::vector<std::string> expected;
  } cases[] = {
      {true, true, "alipay", {"alipay", "wechat"}},
      {true, true, "wechat", {"wechat", "alipay"}},
      {true, true, "", {"wechat", "alipay"}},
      {true, true, "WeChat", {"wechat", "alipay"}},  // names are exact
      {false, true, "wechat", {"alipay"}},
      {true, false, "alipay", {"wechat"}},
      {false, false, "wechat", {}},
  };
  for (const auto& c : cases) {
    ProductConfig config;
    config.wechat_enabled = c.wechat;
    config.alipay_enabled = c.alipay;
    config.default_channel = c.default_channel;
    const PayChannelOptions options = PayChannelOptionsOf(config);
    // Only the first `count` entries are compared, so a count of 0 gives an empty vector.
    std::vector<std::string> got(options.channels, options.channels + options.count);
    EXPECT_EQ(got, c.expected) << c.wechat << c.alipay << " " << c.default_channel;
  }
}

// The configured default and the session's selection both name WeChat, which is not enabled.
// Neither brings it back: Alipay is the single box and carries the badge although it is not the
// configured default.
TEST_F(RenderPaymentMethods, OnlyAlipayIsOfferedAndRecommended) {
  session.config.alipay_enabled = true;
  session.config.default_channel = "wechat";
  session.pay_channel = "wechat";
  Draw();

  const std::vector<DrawCommand> boxes = surface.CommandsOfKind(DrawKind::kStrokeRoundedRect);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rect, (RectF{600, 150, 720, 190}));
  const std::vector<DrawCommand> texts = surface.CommandsOfKind(DrawKind::kText);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "支付宝");
  EXPECT_EQ(texts[1].text, "推荐");
  EXPECT_EQ(asked, (std::vector<std::string>{"pm_alipay"}));

  ASSERT_EQ(hits.targets.size(), 1u);
  ExpectRegion(hits.targets[0].rect, RectF{600, 150, 720, 190});
  EXPECT_EQ(hits.targets[0].action, ClickAction::kPayChannel);
  EXPECT_EQ(hits.targets[0].payload, "alipay");
}

// Alipay is the default and WeChat the selected channel, so the badge and the accent outline fall
// on different boxes and can be told apart.
TEST_F(RenderPaymentMethods, BothChannelsBoxesIconsLabelsAndBadge) {
  session.config.wechat_enabled = true;
  session.config.alipay_enabled = true;
  session.config.default_channel = "alipay";
  session.pay_channel = "wechat";
  Draw();

  const std::vector<DrawCommand>& c = surface.commands();
  std::vector<DrawKind> kinds;
  for (const DrawCommand& command : c) kinds.push_back(command.kind);
  // This has to stop the test on a mismatch, because the checks below index the commands by
  // position.
  ASSERT_EQ(kinds, (std::vector<DrawKind>{
                       // Alipay: box, outline, icon, label, badge, badge text
                       DrawKind::kFillRoundedRect, DrawKind::kStrokeRoundedRect, DrawKind::kBitmap,
                       DrawKind::kText, DrawKind::kFillRoundedRect, DrawKind::kText,
                       // WeChat Pay: box, outline, icon, label
                       DrawKind::kFillRoundedRect, DrawKind::kStrokeRoundedRect, DrawKind::kBitmap,
                       DrawKind::kText}));

  // Alipay, first and not selected.
  EXPECT_EQ(c[0].rect, (RectF{600, 150, 720, 190}));
  EXPECT_EQ(c[0].corner_radius, 6);
  EXPECT_TRUE(ColorNear(c[0].color, kWhite));
  EXPECT_TRUE(ColorNear(c[1].color, Rgba255(0xd9, 0xd9, 0xd9, 1)));
  EXPECT_EQ(c[1].stroke_width, 1);
  // offset (112 - 39 - 24) / 2 = 24; top 150 + (40 - 24) / 2
  EXPECT_EQ(c[2].bitmap, icons["pm_alipay"]);
  // The offset comes to 24.5 and the half is dropped, so the icon starts at 600 + 24 = 624.
  EXPECT_EQ(c[2].rect, (RectF{624, 158, 648, 182}));
  EXPECT_EQ(c[2].opacity, 1);
  EXPECT_EQ(c[3].text, "支付宝");
  // The label starts 8 after the icon, 648 + 8 = 656, and its rectangle runs to 4 before the box's
  // right edge, 720 - 4 = 716.
  EXPECT_EQ(c[3].rect, (RectF{656, 150, 716, 190}));
  EXPECT_TRUE(ColorNear(c[3].color, Rgba255(0x55, 0x55, 0x55, 1)));
  EXPECT_EQ(c[3].format.size, 13);
  EXPECT_EQ(c[3].format.weight, 400);
  EXPECT_EQ(c[3].format.align, TextAlign::kLeading);
  EXPECT_EQ(c[3].format.paragraph_align, ParagraphAlign::kCenter);
  EXPECT_EQ(c[4].rect, (RectF{700, 142, 736, 158}));  // overhangs right and above
  EXPECT_EQ(c[4].corner_radius, 3);
  EXPECT_TRUE(ColorNear(c[4].color, Rgba255(0xff, 0x4d, 0x4f, 1)));
  EXPECT_EQ(c[5].text, "推荐");
  EXPECT_EQ(c[5].rect, c[4].rect);
  EXPECT_TRUE(ColorNear(c[5].color, kWhite));
  EXPECT_EQ(c[5].format.size, 11);
  EXPECT_EQ(c[5].format.weight, 700);
  EXPECT_EQ(c[5].format.align, TextAlign::kCenter);
  EXPECT_EQ(c[5].format.paragraph_align, ParagraphAlign::kCenter);

  // WeChat Pay, 50 lower and selected; offset (112 - 52 - 24) / 2 = 18.
  EXPECT_EQ(c[6].rect, (RectF{600, 200, 720, 240}));
  EXPECT_TRUE(ColorNear(c[6].color, Rgba255(0xe6, 0xf4, 0xff, 1)));
  EXPECT_TRUE(ColorNear(c[7].color, kAccent));
  EXPECT_EQ(c[7].stroke_width, 2);
  EXPECT_EQ(c[8].bitmap, icons["pm_wechat"]);
  EXPECT_EQ(c[8].rect, (RectF{618, 208, 642, 232}));
  EXPECT_EQ(c[9].text, "微信支付");
  EXPECT_EQ(c[9].rect, (RectF{650, 200, 716, 240}));

  // Targets come in drawing order and cover the boxes alone; the badge's overhang to 736 is not
  // part of the first region.
  ASSERT_EQ(hits.targets.size(), 2u);
  ExpectRegion(hits.targets[0].rect, RectF{600, 150, 720, 190});
  EXPECT_EQ(hits.targets[0].payload, "alipay");
  ExpectRegion(hits.targets[1].rect, RectF{600, 200, 720, 240});
  EXPECT_EQ(hits.targets[1].payload, "wechat");
}

// With a width of 100 the centring gives -20, so the icon starts at 600 + 4 and ends at 704, and
// the label keeps only 712 to 716. The height of 30 puts the icon's top at 150 + (40 - 30) / 2 =
// 155.
TEST_F(RenderPaymentMethods, IconSizeFromTheBlockAndAtLeastFourFromTheLeft) {
  session.config.wechat_enabled = true;
  session.pay_channel = "wechat";
  block.w = 100;  // (112 - 52 - 100) / 2 is below 4
  block.h = 30;
  Draw();
  const std::vector<DrawCommand> icons_drawn = surface.CommandsOfKind(DrawKind::kBitmap);
  ASSERT_EQ(icons_drawn.size(), 1u);
  EXPECT_EQ(icons_drawn[0].rect, (RectF{604, 155, 704, 185}));
  const std::vector<DrawCommand> texts = surface.CommandsOfKind(DrawKind::kText);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].rect, (RectF{712, 150, 716, 190}));

  block.w = 0;  // below 1: 24
  block.h = 0;
  Draw();
  ASSERT_EQ(surface.CommandsOfKind(DrawKind::kBitmap).size(), 1u);
  EXPECT_EQ(surface.CommandsOfKind(DrawKind::kBitmap)[0].rect, (RectF{618, 158, 642, 182}));
}

// A missing icon or a failed measure does not drop the option: the icon's 24 stay reserved, and
// the box still records its target.
TEST_F(RenderPaymentMethods, MissingIconLeavesAGapAndUnmeasuredLabelCountsAsZero) {
  session.config.wechat_enabled = true;
  icons.clear();
  surface.set_text_measure([](std::string_view, const TextFormat&, float, float) { return std::nullopt; });
  Draw();
  EXPECT_TRUE(surface.CommandsOfKind(DrawKind::kBitmap).empty());
  const std::vector<DrawCommand> texts = surface.CommandsOfKind(DrawKind::kText);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].rect, (RectF{600 + 44 + 24 + 8, 150, 716, 190}));  // offset (112 - 0 - 24) / 2
  EXPECT_EQ(hits.targets.size(), 1u);
}

TEST_F(RenderPaymentMethods, OneTargetPerOptionDrawn) {
  Draw();  // neither channel enabled
  EXPECT_TRUE(surface.commands().empty());
  EXPECT_TRUE(hits.targets.empty());

  session.config.wechat_enabled = true;
  Draw();
  ASSERT_EQ(hits.targets.size(), 1u);
  EXPECT_EQ(hits.targets[0].payload, "wechat");
}

LayoutBlock QrBlock(int32_t x, int32_t y, int32_t w, int32_t h) {
  LayoutBlock block;
  block.type = "qrcode_image";
  block.x = x;
  block.y = y;
  block.w = w;
  block.h = h;
  return block;
}

// Title, gap and button form a stack centred in the block. For 200 x 200 the title runs from 100 +
// 65 = 165 to 188, and the button follows 11 lower at 199. At 300 x 30 the stack needs 13 + 4 + 20
// = 37, more than the block has, so fixed distances from the edges replace the centring.
TEST(RenderQrExpired, SizesAndPlacesFollowTheBlock) {
  const struct {
    const char* name;
    LayoutBlock block;
    float title_size, button_text_size;
    RectF title;
    RectF button;
    // This is 0.18 of the button's height: 36 gives 6.48 and 20 gives 3.6.
    float radius;
  } cases[] = {
      // title 18 (line 23), gap 11, free (200 - 23 - 11 - 36) / 2 = 65; button 110 x 36
      {"200 x 200", QrBlock(100, 100, 200, 200), 18, 14, RectF{100, 165, 300, 188},
       RectF{145, 199, 255, 235}, 6.48f},
      // title 10 (line 13), gap 4, free 11; button 48 x 20 at 6 from the left
      {"60 x 60", QrBlock(0, 0, 60, 60), 10, 9, RectF{0, 11, 60, 24}, RectF{6, 28, 54, 48}, 3.6f},
      // free space negative: title at top + 4; the button moves up to 30 - 5 - 20
      {"300 x 30", QrBlock(10, 20, 300, 30), 10, 9, RectF{10, 24, 310, 37}, RectF{100, 25, 220, 45}, 3.6f},
  };
  for (const auto& c : cases) {
    RecordingSurface surface;
    HitList hits;
    DrawQrExpired(surface, c.block, hits);
    const std::vector<DrawCommand>& commands = surface.commands();
    ASSERT_EQ(commands.size(), 4u) << c.name;
    EXPECT_EQ(commands[0].kind, DrawKind::kFillRect);
    EXPECT_EQ(commands[0].rect, RectOf(BoxOf(c.block))) << c.name;
    EXPECT_TRUE(ColorNear(commands[0].color, Color{0, 0, 0, 0.75f}));

    EXPECT_EQ(commands[1].text, "二维码已失效");
    EXPECT_EQ(commands[1].rect, c.title) << c.name;
    EXPECT_EQ(commands[1].format.size, c.title_size) << c.name;
    EXPECT_EQ(commands[1].format.weight, 700);
    EXPECT_EQ(commands[1].format.align, TextAlign::kCenter);
    EXPECT_EQ(commands[1].format.paragraph_align, ParagraphAlign::kCenter);
    EXPECT_TRUE(ColorNear(commands[1].color, kWhite));

    const RectF button{static_cast<float>(c.button.left), static_cast<float>(c.button.top),
                       static_cast<float>(c.button.right), static_cast<float>(c.button.bottom)};
    EXPECT_EQ(commands[2].kind, DrawKind::kFillRoundedRect);
    EXPECT_EQ(commands[2].rect, button) << c.name;
    EXPECT_FLOAT_EQ(commands[2].corner_radius, c.radius) << c.name;
    EXPECT_TRUE(ColorNear(commands[2].color, kAccent));
    EXPECT_EQ(commands[3].text, "点击刷新");
    EXPECT_EQ(commands[3].rect, button);
    EXPECT_EQ(commands[3].format.size, c.button_text_size) << c.name;
    EXPECT_EQ(commands[3].format.weight, 700);

    // Only the button is a target; the rest of the veil records none.
    ASSERT_EQ(hits.targets.size(), 1u);
    EXPECT_EQ(hits.targets[0].action, ClickAction::kRefreshQr);
    ExpectRegion(hits.targets[0].rect, c.button);
  }
}

// One side of 0 is enough to stop before the veil. Both calls share the surface and the list, so
// output from either fails the checks.
TEST(RenderQrExpired, EmptyBlockDrawsAndRecordsNothing) {
  RecordingSurface surface;
  HitList hits;
  DrawQrExpired(surface, QrBlock(0, 0, 0, 200), hits);
  DrawQrExpired(surface, QrBlock(0, 0, 200, 0), hits);
  EXPECT_TRUE(surface.commands().empty());
  EXPECT_TRUE(hits.targets.empty());
}

// The pill is 2 times the text size high and 9.5 times wide, but leaves at least 4 on each side.
// In the 80 x 300 block size 10 wants 95, gets 72, and sits at (300 - 20) / 2 = 140.
TEST(RenderQrLoading, VeilAndCentredPill) {
  const struct {
    LayoutBlock block;
    float text_size;
    RectF pill;
  } cases[] = {
      {QrBlock(100, 100, 200, 200), 16, RectF{124, 184, 276, 216}},  // 152 x 32
      {QrBlock(0, 0, 130, 120), 12, RectF{8, 48, 122, 72}},          // 114 x 24
      {QrBlock(0, 0, 120, 120), 12, RectF{4, 48, 116, 72}},          // 114 is cut to 120 - 8
      {QrBlock(0, 0, 80, 300), 10, RectF{4, 140, 76, 160}},          // 95 is cut to 80 - 8
  };
  for (const auto& c : cases) {
    RecordingSurface surface;
    DrawQrLoading(surface, c.block);
    const std::vector<DrawCommand>& commands = surface.commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].kind, DrawKind::kFillRect);
    EXPECT_EQ(commands[0].rect, RectOf(BoxOf(c.block)));
    EXPECT_TRUE(ColorNear(commands[0].color, Color{1, 1, 1, 0.55f}));
    EXPECT_EQ(commands[1].kind, DrawKind::kFillRoundedRect);
    EXPECT_EQ(commands[1].rect, c.pill);
    // Half the height makes both ends full half circles.
    EXPECT_EQ(commands[1].corner_radius, (c.pill.bottom - c.pill.top) / 2);
    EXPECT_TRUE(ColorNear(commands[1].color, Color{0, 0, 0, 0.65f}));
    EXPECT_EQ(commands[2].text, "二维码加载中...");
    EXPECT_EQ(commands[2].rect, c.pill);
    EXPECT_EQ(commands[2].format.size, c.text_size);
    EXPECT_EQ(commands[2].format.weight, 400);
    EXPECT_TRUE(ColorNear(commands[2].color, kWhite));
  }

  RecordingSurface surface;
  DrawQrLoading(surface, QrBlock(0, 0, 0, 100));
  EXPECT_TRUE(surface.commands().empty());
}

// The hint is one text with a coloured range over the channel name. A name it does not know, such
// as "other", reads as WeChat Pay.
TEST(RenderScanHint, ChannelNameInItsOwnColourUnderTheBlock) {
  const struct {
    const char* channel;
    const char* text;
    size_t name_bytes;
  } cases[] = {
      {"alipay", "请使用 支付宝 扫码", 9},
      {"wechat", "请使用 微信支付 扫码", 12},
      {"other", "请使用 微信支付 扫码", 12},
  };
  for (const auto& c : cases) {
    RecordingSurface surface;
    DrawScanHint(surface, QrBlock(300, 120, 230, 230), c.channel);
    const std::vector<DrawCommand>& commands = surface.commands();
    ASSERT_EQ(commands.size(), 1u);
    const DrawCommand& hint = commands[0];
    EXPECT_EQ(hint.text, c.text);
    EXPECT_EQ(hint.rect, (RectF{240, 356, 590, 373}));  // 60 of overhang each side, 6 under, 17 high
    EXPECT_TRUE(ColorNear(hint.color, Rgba255(0x66, 0x66, 0x66, 1)));
    ASSERT_EQ(hint.ranges.size(), 1u);
    // Ranges count UTF-8 bytes, not characters: three Chinese characters of 3 bytes and a space
    // make 10.
    EXPECT_EQ(hint.ranges[0].start, 10u);  // after "请使用 "
    EXPECT_EQ(hint.ranges[0].length, c.name_bytes);
    EXPECT_TRUE(ColorNear(hint.ranges[0].color, kAccent));
    EXPECT_EQ(hint.format.size, 11);
    EXPECT_EQ(hint.format.weight, 400);
    EXPECT_EQ(hint.format.align, TextAlign::kCenter);
    EXPECT_EQ(hint.format.paragraph_align, ParagraphAlign::kCenter);
    EXPECT_EQ(hint.format.wrap, WordWrap::kNoWrap);
  }

  RecordingSurface surface;
  // An empty channel draws nothing, unlike an unknown one, and neither does a block with a width
  // of 0 or a negative height.
  DrawScanHint(surface, QrBlock(0, 0, 100, 100), "");
  DrawScanHint(surface, QrBlock(0, 0, 0, 100), "wechat");
  DrawScanHint(surface, QrBlock(0, 0, 100, -1), "wechat");
  EXPECT_TRUE(surface.commands().empty());
}

}  // namespace
