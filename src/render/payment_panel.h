#pragma once
// The payment panel of the scan page: the selector between the enabled payment channels, and
// what is drawn around the payment QR code: the expiry veil with its refresh button, the
// loading veil while the order is created, and the hint line that names the app to scan with.
// The selector and the expiry veil record their clickable rectangles in the frame's hit list.

#include <string>
#include <string_view>

#include "gfx/drawing_surface.h"
#include "gfx/hit_list.h"
#include "layout/layout_block.h"
#include "render/image_block.h"
#include "session/product_config.h"

// "alipay" names Alipay; every other text WeChat Pay.
std::string_view PayChannelLabel(std::string_view channel);     // "支付宝" or "微信支付"
std::string_view PayChannelIconName(std::string_view channel);  // "pm_alipay" or "pm_wechat"

// The channels the selector offers, in order: the default channel first when it is enabled
// (else WeChat Pay when enabled, else Alipay), then the other one when it is enabled. The
// first is the recommended one. Empty when neither is enabled.
struct PayChannelOptions {
  std::string channels[2];
  int32_t count = 0;
};
PayChannelOptions PayChannelOptionsOf(const ProductConfig& config);

// Kind "payment_method_icon": one 120 x 40 box per offered channel at (x, y + 50 i), the
// selected one (equal to `pay_channel`) filled #e6f4ff with a 2-wide #1890ff outline, the
// others white with a 1-wide #d9d9d9 one; in each the channel icon (`w` x `h`, 24 when below
// 1; `icon` gets "pm_wechat" or "pm_alipay") and the label centred together; on the first the
// red "推荐" badge overhanging the top right corner. Records one `kPayChannel` target per box
// drawn, the channel as its payload.
void DrawPaymentMethods(DrawingSurface& surface, const LayoutBlock& block, const PayChannelOptions& options,
                        const std::string& pay_channel, const PictureLookup& icon, HitList& hits);

// The veil over an expired QR code: black at 75 % over the block, the title "二维码已失效"
// and the blue "点击刷新" button, sized from the block. Records the button as a `kRefreshQr`
// target. Nothing when `w` or `h` is below 1.
void DrawQrExpired(DrawingSurface& surface, const LayoutBlock& block, HitList& hits);

// The veil while the order is created: white at 55 % over the block and a dark pill saying
// "二维码加载中..." in its middle. Nothing when `w` or `h` is below 1.
void DrawQrLoading(DrawingSurface& surface, const LayoutBlock& block);

// "请使用 <channel> 扫码" in #666666 with the channel name in #1890ff, on one centred line 6
// DIPs under the block, 60 DIPs of overhang allowed on each side. Nothing when `w` or `h` is
// not above 0 or `pay_channel` is empty.
void DrawScanHint(DrawingSurface& surface, const LayoutBlock& block, std::string_view pay_channel);
