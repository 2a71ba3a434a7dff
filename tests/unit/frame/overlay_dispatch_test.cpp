// The block pass hands toast, progress, payment and order panel blocks to their painters, and
// draws the toast message last.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "fakes/delivered_details.h"
#include "fakes/fake_pictures.h"
#include "frame/block_pass.h"
#include "frame/compose_frame.h"
#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"
#include "images/runtime_pictures.h"
#include "session/purchase_paths.h"

namespace {

// The default block covers (100, 50) to (300, 250). The rectangles expected in the tests are
// worked out from that origin, so moving it means recalculating them.
LayoutBlock Block(const std::string& type, int32_t w = 200, int32_t h = 200) {
  LayoutBlock block;
  block.type = type;
  block.x = 100;
  block.y = 50;
  block.w = w;
  block.h = h;
  return block;
}

class FrameOverlayDispatch : public ::testing::Test {
 protected:
  // The context holds the addresses of fixture members, so painters record into the surface the
  // test reads, and order details edited later in a test are the ones the frame sees.
  FrameOverlayDispatch() {
    context.surface = &surface;
    context.order_info = &order_info;
  }
  ~FrameOverlayDispatch() override { ReleaseRenderContext(context); }

  void Draw(Page shown, const std::vector<LayoutBlock>& blocks, Tick now = 1000, bool qr_available = false) {
    surface.ClearCommands();
    page.page = shown;
    page.blocks = ResolvePage(blocks, shown, qr_available);
    SetDrawingOrder(page);
    DrawPageBlocks(context, session, page, FrameInputs{now, PointF{-100, -100}});
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const DrawCommand& command : surface.CommandsOfKind(DrawKind::kText)) texts.push_back(command.text);
    return texts;
  }

  RecordingSurface surface;
  OrderInfoSlot order_info;
  RenderContext context;
  SessionState session;
  FramePage page;
};

TEST_F(FrameOverlayDispatch, QrBlockOverlaysFollowTheOrderState) {
  LayoutBlock qr = Block("qrcode_image");
  qr.src = "qrcode_runtime";
  session.qr_matrix_size = 1;
  session.qr_matrix = "1";
  session.pay_channel = "alipay";

  Draw(Page::kScan, {qr});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"请使用 支付宝 扫码"}));

  ReachPurchase(session, Page::kScan, OrderPhase::kCreating);
  Draw(Page::kScan, {qr});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"二维码加载中..."}));

  ReachPurchase(session, Page::kScan, OrderPhase::kExpired);  // its fresh code could not be made
  Draw(Page::kScan, {qr});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"二维码已失效", "点击刷新", "请使用 支付宝 扫码"}));
  ASSERT_EQ(context.hits.targets.size(), 1u);
  EXPECT_EQ(context.hits.targets[0].action, ClickAction::kRefreshQr);
  EXPECT_EQ(context.hits.targets[0].rect.left, 145);
  EXPECT_EQ(context.hits.targets[0].rect.bottom, 50 + 99 + 36);
  // The code itself comes first: the white square, then the veil over it.
  const std::vector<DrawCommand> fills = surface.CommandsOfKind(DrawKind::kFillRect);
  ASSERT_GE(fills.size(), 3u);
  EXPECT_EQ(fills[0].rect, (RectF{100, 50, 300, 250}));
  EXPECT_TRUE(ColorNear(fills[0].color, Color{1, 1, 1, 1}));
  EXPECT_TRUE(ColorNear(fills.back().color, Color{0, 0, 0, 0.75f}));

  // Only image-kind "qrcode_image" blocks get the overlays.
  qr.render_as = "border";
  Draw(Page::kScan, {qr});
  EXPECT_TRUE(Texts().empty());
}

TEST_F(FrameOverlayDispatch, PaymentSelectorRecordsItsTargets) {
  session.config.wechat_enabled = true;
  session.config.alipay_enabled = true;
  // The default channel is listed first and carries the recommendation label, which puts wechat at
  // index 1 in the target list.
  session.config.default_channel = "alipay";
  Draw(Page::kScan, {Block("payment_method_icon", 24, 24)});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"支付宝", "推荐", "微信支付"}));
  ASSERT_EQ(context.hits.targets.size(), 2u);
  EXPECT_EQ(context.hits.targets[1].action, ClickAction::kPayChannel);
  EXPECT_EQ(context.hits.targets[1].payload, "wechat");
  // The second entry starts 50 below the block's y of 50, although the block itself is only 24
  // high.
  EXPECT_EQ(context.hits.targets[1].rect.top, 100);
}

// The channel icons are the program's own pictures: without the resource nothing else (a
// runtime picture, a file of that name in the working folder) is looked at, frame after frame.
TEST_F(FrameOverlayDispatch, PaymentIconsComeFromTheResourcesOnly) {
  session.config.wechat_enabled = true;
  FakePictureDecoder decoder;
  // The stray bytes can be decoded and are offered both as a file and as a runtime picture, so a
  // fallback to either source would leave a trace in the decoder's lists or as a drawn bitmap.
  decoder.files["pm_wechat"] = "stray file";
  decoder.pictures["stray file"] = SolidPicture(4, 4);
  decoder.pictures["wechat icon"] = SolidPicture(8, 8);
  FakeResources resources;
  RuntimePictures runtime;
  SetRuntimePicture(runtime, "pm_wechat", "stray file");
  context.services.decoder = &decoder;
  context.services.resources = &resources;
  context.services.runtime = &runtime;
  for (int frame = 0; frame < 3; ++frame) Draw(Page::kScan, {Block("payment_method_icon", 24, 24)});
  EXPECT_TRUE(decoder.opened.empty());
  EXPECT_TRUE(decoder.decoded.empty());
  EXPECT_TRUE(surface.CommandsOfKind(DrawKind::kBitmap).empty());

  // The earlier misses must not be remembered as final: once the resource exists, the next frame
  // draws it. The decoder's list was never cleared, so a single entry also covers the three frames
  // before.
  resources.named["PM_WECHAT"] = "wechat icon";
  Draw(Page::kScan, {Block("payment_method_icon", 24, 24)});
  EXPECT_EQ(decoder.decoded, (std::vector<std::string>{"wechat icon"}));
  EXPECT_EQ(surface.CommandsOfKind(DrawKind::kBitmap).size(), 1u);
}

// The order has a code but its picture has not come (none was sent, it downloads or it failed):
// the QR block shows the placeholder under the hint, frame after frame, and no file named like
// the picture, in the program's folder or the one it was started from, is ever opened.
TEST_F(FrameOverlayDispatch, QrBlockWithoutTheShopsPictureOpensNoFile) {
  FakePictureDecoder decoder;
  decoder.files["qrcode_runtime"] = "stray file";
  decoder.files["C:\\Shop\\qrcode_runtime"] = "stray file";
  decoder.pictures["stray file"] = SolidPicture(4, 4);
  decoder.pictures["shop's code"] = SolidPicture(21, 21);
  RuntimePictures runtime;
  context.services.decoder = &decoder;
  context.services.runtime = &runtime;
  context.services.program_folder = "C:\\Shop";
  const BitmapHandle placeholder = EnsurePlaceholder(context.pictures, surface);
  ASSERT_TRUE(placeholder.valid());
  session.pay_channel = "wechat";
  LayoutBlock by_page = Block("qrcode_image");
  by_page.src = "qrcode";
  LayoutBlock by_name = Block("qrcode_image");
  by_name.src = "qrcode_runtime";
  const auto drawn_bitmaps = [this] {
    std::vector<BitmapHandle> bitmaps;
    for (const DrawCommand& command : surface.CommandsOfKind(DrawKind::kBitmap)) bitmaps.push_back(command.bitmap);
    return bitmaps;
  };

  for (const LayoutBlock& qr : {by_page, by_name}) {
    for (int frame = 0; frame < 3; ++frame) {
      Draw(Page::kScan, {qr}, 1000 + 16 * frame, true);
      EXPECT_EQ(drawn_bitmaps(), (std::vector<BitmapHandle>{placeholder})) << qr.src;
      EXPECT_EQ(Texts(), (std::vector<std::string>{"请使用 微信支付 扫码"})) << qr.src;
    }
  }
  EXPECT_TRUE(decoder.opened.empty());

  // The shop's picture, once it has come, is what the block shows.
  SetRuntimePicture(runtime, kRuntimeQrPicture, "shop's code");
  Draw(Page::kScan, {by_page}, 2000, true);
  const std::vector<BitmapHandle> shown = drawn_bitmaps();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(surface.BitmapSize(shown[0]), (SizeF{21, 21}));
  EXPECT_TRUE(decoder.opened.empty());
}

TEST_F(FrameOverlayDispatch, ToastAndProgressBlocks) {
  LayoutBlock toast = Block("toast_phone_error", 200, 40);
  toast.content = "手机号格式错误";
  LayoutBlock progress = Block("loading_bar", 330, 62);
  // Set before Draw, which replaces the page's blocks but leaves its progress alone. The bar sits
  // 15 inside the 330 wide block, giving 300, and 45 % of that is 135, so the fill runs from 115
  // to 250.
  page.progress = 45;
  Draw(Page::kHome, {toast, progress});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"手机号格式错误"}));
  const std::vector<DrawCommand> layer_fills = surface.CommandsOfKind(DrawKind::kPushLayer);
  ASSERT_EQ(layer_fills.size(), 1u);
  const std::vector<DrawCommand> fills = surface.CommandsOfKind(DrawKind::kFillRect);
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills.back().rect, (RectF{115, 78, 250, 84}));  // 45 % of the 300 bar
}

TEST_F(FrameOverlayDispatch, ToastMessageIsDrawnLastWhileItShows) {
  session.toast_message = "已复制订单号";
  session.toast_message_until = 2500;
  LayoutBlock text = Block("text");
  text.content = "page";
  // Even a high z_index does not lift a block above the toast message, which takes no part in the
  // sorting.
  text.z_index = 99;
  Draw(Page::kHome, {text}, 1000);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"page", "已复制订单号"}));
  // The end time is exclusive: at exactly 2500 the message is already gone.
  Draw(Page::kHome, {text}, 2500);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"page"}));
}

TEST_F(FrameOverlayDispatch, OrderPanelOnTheOrderPageOnly) {
  // No order details are delivered in this test, so the panel's first text falls back to the
  // version the buyer selected.
  session.selected_version_name = "专业版";
  LayoutBlock panel = Block("info_table", 600, 300);
  panel.row_height = 50;
  panel.col_width = 200;
  Draw(Page::kOrder, {panel});
  const std::vector<std::string> texts = Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], "专业版");
  ASSERT_EQ(context.hits.targets.size(), 4u);
  EXPECT_EQ(context.hits.targets[3].action, ClickAction::kCopyDownload);

  panel.w = 0;  // too small to draw anywhere
  Draw(Page::kOrder, {panel});
  EXPECT_TRUE(surface.commands().empty());
  // The width is restored so that the hidden flag is the only reason left for an empty surface.
  panel.w = 600;
  panel.visible = false;
  Draw(Page::kOrder, {panel});
  EXPECT_TRUE(surface.commands().empty());
  EXPECT_TRUE(context.hits.targets.empty());  // every frame starts a new list
}

// The frame reads the order details for the panel as order_info delivered them.
TEST_F(FrameOverlayDispatch, ComposedOrderPageShowsTheCardContent) {
  ReachPage(session, Page::kOrder);
  EditDeliveredDetails(order_info, [](OrderDetails& d) {
    d.loaded = true;
    d.is_card_order = true;
    d.card_content = "CARD-42";
  });
  LayoutBlock panel = Block("info_table", 600, 300);
  session.layout.order.blocks = {panel};
  ComposeFrame(context, session, 1000, PointF{});
  const std::vector<std::string> texts = Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "CARD-42");
}

}  // namespace
