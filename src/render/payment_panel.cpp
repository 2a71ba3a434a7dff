#include "render/payment_panel.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "gfx/colors.h"
#include "render/block_box.h"
#include "render/layout_numbers.h"

namespace {

constexpr std::string_view kWechat = "wechat";
constexpr std::string_view kAlipay = "alipay";

constexpr int32_t kOptionWidth = 120;
constexpr int32_t kOptionHeight = 40;
constexpr int32_t kOptionStep = 50;

const Color kAccent = ParseHexColor("#1890ff", 100);
const Color kChosenFill = ParseHexColor("#e6f4ff", 100);
const Color kOptionEdge = ParseHexColor("#d9d9d9", 100);
const Color kOptionText = ParseHexColor("#555555", 100);
const Color kBadge = ParseHexColor("#ff4d4f", 100);
const Color kHintText = ParseHexColor("#666666", 100);

// An unknown or empty name counts as switched off, so PayChannelOptionsOf can pass whatever
// default is configured.
bool ChannelEnabled(const ProductConfig& config, std::string_view channel) {
  if (channel == kWechat) return config.wechat_enabled;
  if (channel == kAlipay) return config.alipay_enabled;
  return false;
}

TextFormat CentredFormat(float size, int32_t weight) {
  TextFormat format = MakeTextFormat(kFontYaHei, size, weight, false);
  format.align = TextAlign::kCenter;
  format.paragraph_align = ParagraphAlign::kCenter;
  return format;
}

RectF RectOfEdges(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return RectF{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
               static_cast<float>(bottom)};
}

void DrawOption(DrawingSurface& surface, const LayoutBlock& block, std::string_view channel, int32_t index,
                bool selected, const PictureLookup& icon) {
  const int64_t left = block.x;
  // Must match the rectangle DrawPaymentMethods registers for clicks, which repeats this sum: with
  // y 100, index 1 starts at 150 in both.
  const int64_t top = int64_t{block.y} + int64_t{kOptionStep} * index;
  const RectF box = RectOfEdges(left, top, left + kOptionWidth, top + kOptionHeight);
  if (selected) {
    surface.FillRoundedRect(box, 6, kChosenFill);
    surface.StrokeRoundedRect(box, 6, kAccent, 2);
  } else {
    surface.FillRoundedRect(box, 6, kWhite);
    surface.StrokeRoundedRect(box, 6, kOptionEdge, 1);
  }

  TextFormat label_format = MakeTextFormat(kFontYaHei, 13, 400, false);
  label_format.paragraph_align = ParagraphAlign::kCenter;
  const std::string_view label = PayChannelLabel(channel);
  const std::optional<TextExtent> extent = surface.MeasureText(label, label_format, 120, 40);
  // A failed measurement counts as width 0: the icon and label then start further right but are
  // still drawn.
  const int64_t label_w = extent ? RoundedInt(extent->width) : 0;

  // The icon and the label are centred together in the box, keeping 4 DIPs on the left.
  const int64_t icon_w = block.w < 1 ? 24 : block.w;
  const int64_t icon_h = block.h < 1 ? 24 : block.h;
  // 112 is the box width less the 8 between icon and label. A label 52 wide and an icon 24 wide
  // give 18: the icon runs from 18 to 42, the label from 50 to 102, leaving 18 on the right.
  const int64_t offset = std::max<int64_t>((112 - label_w - icon_w) / 2, 4);
  const int64_t icon_left = left + offset;
  const int64_t icon_top = top + (kOptionHeight - icon_h) / 2;
  const BitmapHandle bitmap = icon ? icon(std::string(PayChannelIconName(channel))) : BitmapHandle{};
  // Without a bitmap the label keeps its place, as the icon's width is already counted.
  if (bitmap.valid()) {
    surface.DrawBitmap(bitmap, RectOfEdges(icon_left, icon_top, icon_left + icon_w, icon_top + icon_h), 1.0f);
  }
  surface.DrawTextInBox(label, label_format,
                        RectOfEdges(icon_left + icon_w + 8, top, left + 116, top + kOptionHeight),
                        kOptionText, {});

  if (index == 0) {  // the recommended option
    // Straddles the top edge and reaches 16 past the right one, so part of it lies outside the
    // click rectangle.
    const RectF badge = RectOfEdges(left + 100, top - 8, left + 136, top + 8);
    surface.FillRoundedRect(badge, 3, kBadge);
    surface.DrawTextInBox("推荐", CentredFormat(11, 700), badge, kWhite, {});
  }
}

}  // namespace

std::string_view PayChannelLabel(std::string_view channel) {
  // Any name but alipay, even an empty one, gets the wechat label; PayChannelIconName falls back
  // the same way, so label and icon agree.
  return channel == kAlipay ? std::string_view("支付宝") : std::string_view("微信支付");
}

std::string_view PayChannelIconName(std::string_view channel) {
  return channel == kAlipay ? std::string_view("pm_alipay") : std::string_view("pm_wechat");
}

PayChannelOptions PayChannelOptionsOf(const ProductConfig& config) {
  PayChannelOptions options;
  if (!config.wechat_enabled && !config.alipay_enabled) return options;
  std::string_view first;
  // The default leads only if it is enabled: with alipay as default but switched off and wechat
  // on, the list is wechat alone.
  if (ChannelEnabled(config, config.default_channel)) {
    first = config.default_channel;
  } else {
    // At least one channel is enabled by now, so alipay is right whenever wechat is off.
    first = config.wechat_enabled ? kWechat : kAlipay;
  }
  // first is one of the two names here, since ChannelEnabled refuses others, so the entries cannot
  // repeat.
  const std::string_view second = first == kWechat ? kAlipay : kWechat;
  options.channels[options.count++] = std::string(first);
  if (ChannelEnabled(config, second)) options.channels[options.count++] = std::string(second);
  return options;
}

void DrawPaymentMethods(DrawingSurface& surface, const LayoutBlock& block, const PayChannelOptions& options,
                        const std::string& pay_channel, const PictureLookup& icon, HitList& hits) {
  for (int32_t i = 0; i < options.count; ++i) {
    const std::string& channel = options.channels[i];
    DrawOption(surface, block, channel, i, channel == pay_channel, icon);
    const int64_t left = block.x;
    const int64_t top = int64_t{block.y} + int64_t{kOptionStep} * i;
    AddReadableTarget(hits, RectOfEdges(left, top, left + kOptionWidth, top + kOptionHeight),
                      ClickAction::kPayChannel, channel, std::string(PayChannelLabel(channel)),
                      channel == pay_channel ? kAccessChecked : 0u);
  }
}

// Sizes are worked out in double: the factors are decimal, and float products such as
// 10 x 1.3 land on either side of a whole number depending on the compiler's precision.
void DrawQrExpired(DrawingSurface& surface, const LayoutBlock& block, HitList& hits) {
  if (block.w < 1 || block.h < 1) return;
  const int64_t x = block.x;
  const int64_t y = block.y;
  const int64_t w = block.w;
  const int64_t h = block.h;
  const double s = static_cast<double>(std::min(w, h));

  const double title_size = std::clamp(s * 0.1, 10.0, 18.0);
  const double button_text_size = std::clamp(s * 0.085, 9.0, 14.0);
  const int64_t button_w = std::clamp<int64_t>(static_cast<int64_t>(static_cast<double>(w) * 0.55), 48, 120);
  const int64_t button_h = std::clamp<int64_t>(static_cast<int64_t>(s * 0.18), 20, 36);
  const double button_radius = static_cast<double>(button_h) * 0.18;

  surface.FillRect(RectOf(BoxOf(block)), Color{0, 0, 0, 0.75f});

  const int64_t line_h = static_cast<int64_t>(title_size * 1.3);
  const int64_t gap =
      std::max<int64_t>(static_cast<int64_t>(static_cast<double>(h) * 0.1 - title_size * 0.5), 4);
  const int64_t free_space = (h - line_h - gap - button_h) / 2;
  const int64_t title_top = std::max(y + free_space, y + 4);
  const int64_t margin = button_h < 16 ? 4 : button_h / 4;
  const int64_t button_top = std::min(title_top + line_h + gap, y + h - margin - button_h);

  const RectF title = RectOfEdges(x, title_top, x + w, title_top + line_h);
  surface.DrawTextInBox("二维码已失效", CentredFormat(static_cast<float>(title_size), 700), title, kWhite, {});
  AddReadableText(hits, title, "二维码已失效");

  const int64_t button_left = x + (w - button_w) / 2;
  const RectF button = RectOfEdges(button_left, button_top, button_left + button_w, button_top + button_h);
  surface.FillRoundedRect(button, static_cast<float>(button_radius), kAccent);
  surface.DrawTextInBox("点击刷新", CentredFormat(static_cast<float>(button_text_size), 700), button, kWhite,
                        {});
  AddReadableTarget(hits, button, ClickAction::kRefreshQr, {}, "点击刷新");
}

void DrawQrLoading(DrawingSurface& surface, const LayoutBlock& block) {
  if (block.w < 1 || block.h < 1) return;
  const int64_t x = block.x;
  const int64_t y = block.y;
  const int64_t w = block.w;
  const int64_t h = block.h;
  const double text_size = std::clamp(static_cast<double>(std::min(w, h)) * 0.1, 10.0, 16.0);

  surface.FillRect(RectOf(BoxOf(block)), Color{1, 1, 1, 0.55f});

  // Leaves at least 4 on each side: at 120 x 120 the text is 12, so 114 is cut to 112 and the pill
  // is 24 high.
  const int64_t pill_w = std::min(static_cast<int64_t>(text_size * 9.5), w - 8);
  const int64_t pill_h = static_cast<int64_t>(text_size * 2);
  const int64_t pill_left = x + (w - pill_w) / 2;
  const int64_t pill_top = y + (h - pill_h) / 2;
  const RectF pill = RectOfEdges(pill_left, pill_top, pill_left + pill_w, pill_top + pill_h);
  surface.FillRoundedRect(pill, static_cast<float>(pill_h) / 2, Color{0, 0, 0, 0.65f});
  surface.DrawTextInBox("二维码加载中...", CentredFormat(static_cast<float>(text_size), 400), pill, kWhite,
                        {});
}

void DrawScanHint(DrawingSurface& surface, const LayoutBlock& block, std::string_view pay_channel) {
  if (block.w <= 0 || block.h <= 0 || pay_channel.empty()) return;
  constexpr std::string_view kBefore = "请使用 ";
  const std::string_view name = PayChannelLabel(pay_channel);
  std::string text(kBefore);
  text.append(name.data(), name.size()).append(" 扫码");

  TextFormat format = CentredFormat(11, 400);
  format.wrap = WordWrap::kNoWrap;
  // The line box reaches 60 past the block on both sides, keeping its centre, so the sentence has
  // room under a small code: a block 100 wide gets 220.
  const float left = static_cast<float>(int64_t{block.x} - 60);
  const float top = static_cast<float>(int64_t{block.y} + int64_t{block.h} + 6);
  const RectF box{left, top, left + static_cast<float>(int64_t{block.w} + 120), top + 17};
  // The coloured range starts after the prefix and is as long as the name, both in bytes of the
  // string just built, so it follows a change to either text.
  surface.DrawTextInBox(text, format, box, kHintText,
                        {ColorRange{kBefore.size(), name.size(), kAccent}});
}
