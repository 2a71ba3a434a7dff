#include "ui/click_actions.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "shop/order_tasks.h"
#include "ui/dropdown.h"
#include "ui/text_input.h"
#include "ui/widget_state.h"

namespace {

constexpr const char* kDownloadNotReady = "下载链接尚未就绪，请稍后再试";
constexpr const char* kServiceNotConfigured = "客服链接未配置";

bool IsButtonType(const std::string& type) {
  static const char* const kTypes[] = {"button",
                                       "activate_button",
                                       "service_button",
                                       "contact_service",
                                       "submit_button",
                                       "download_button",
                                       "service_button_order",
                                       "copy_service_button",
                                       "copy_download_button",
                                       "copy_card_button"};
  for (const char* known : kTypes) {
    if (type == known) return true;
  }
  return false;
}

// A button whose condition names the non-order service flag is left out while the flag is off.
bool PassesConditionGate(const LayoutBlock& block, const SessionState& s) {
  return block.visible_when.empty() ||
         block.visible_when.find("show_service_button_non_order") == std::string::npos ||
         s.config.show_service_button_non_order;
}

std::string DownloadLink(SessionState& s) {
  std::lock_guard<std::mutex> hold(s.details_lock);
  return s.download_link;
}

std::string CardContent(SessionState& s) {
  std::lock_guard<std::mutex> hold(s.details_lock);
  return s.card_content;
}

void CopyWithToast(UiContext& ui, const std::string& text, const char* done, const char* missing, Tick now) {
  if (text.empty()) {
    ShowToast(*ui.session, missing, now);
    return;
  }
  // The toast shows whatever the clipboard said: a busy clipboard is not worth a second message.
  CopyToClipboard(*ui.desktop, text);
  ShowToast(*ui.session, done, now);
}

// The order panel's actions, by region name; an unknown name does nothing.
void ActOnOrderLink(UiContext& ui, const std::string& action, Tick now) {
  SessionState& s = *ui.session;
  const std::string& service_url = s.config.service_url;
  if (action == "download") {
    const std::string link = DownloadLink(s);
    if (link.empty()) {
      ShowToast(s, kDownloadNotReady, now);
    } else {
      OpenLink(ui, link);
    }
  } else if (action == "service_open") {
    if (service_url.empty()) {
      ShowToast(s, kServiceNotConfigured, now);
    } else {
      OpenLink(ui, service_url);
    }
  } else if (action == "copy_service") {
    CopyWithToast(ui, service_url, "客服链接已复制", kServiceNotConfigured, now);
  } else if (action == "copy_download") {
    CopyWithToast(ui, DownloadLink(s), "下载链接已复制", kDownloadNotReady, now);
  }
}

bool ClickOrderLinks(UiContext& ui, int32_t x, int32_t y, Tick now) {
  for (const NamedRegion& region : ui.session->order_link_regions) {
    if (RegionHit(region.rect, x, y)) {
      ActOnOrderLink(ui, region.name, now);
      return true;
    }
  }
  return false;
}

// The phone and order-number texts copy on the second of two clicks within 500 ms. A block is
// remembered by its id, or by its type when it has none, so that a block without an id still
// needs two clicks and a third click starts a new pair.
bool ClickCopyText(UiContext& ui, const std::vector<LayoutBlock>& blocks, int32_t x, int32_t y, Tick now) {
  SessionState& s = *ui.session;
  for (const LayoutBlock& block : blocks) {
    if ((block.type != "phone_text" && block.type != "order_no_text") || !BlockHit(block, x, y)) continue;
    const std::string& key = block.id.empty() ? block.type : block.id;
    if (s.copy_click_id != key || now - s.copy_click_at > kCopyDoubleClickMs) {
      s.copy_click_id = key;
      s.copy_click_at = now;
      return true;
    }
    s.copy_click_at = now;
    s.copy_click_id.clear();
    const bool phone = block.type == "phone_text";
    const std::string& value = phone ? s.phone : s.order_no;
    if (!value.empty()) {
      CopyToClipboard(*ui.desktop, value);
      ShowToast(s, phone ? "已复制手机号" : "已复制订单号", now);
    }
    return true;
  }
  return false;
}

// The order page's own button types act like the panel's regions; true when the block is one.
bool ActOnOrderButton(UiContext& ui, const LayoutBlock& block, Tick now) {
  const std::string& type = block.type;
  if (type == "download_button") {
    ActOnOrderLink(ui, "download", now);
  } else if (type == "service_button_order") {
    ActOnOrderLink(ui, "service_open", now);
  } else if (type == "copy_service_button") {
    ActOnOrderLink(ui, "copy_service", now);
  } else if (type == "copy_download_button") {
    ActOnOrderLink(ui, "copy_download", now);
  } else if (type == "copy_card_button") {
    CopyWithToast(ui, CardContent(*ui.session), "卡密已复制", "卡密尚未就绪，请稍后再试", now);
  } else {
    return false;
  }
  return true;
}

void ActOnButton(UiContext& ui, const LayoutBlock& block, Tick now) {
  SessionState& s = *ui.session;
  const bool opens_link =
      block.action == "open_url" || block.type == "service_button" || block.type == "contact_service";
  const bool submits =
      block.action == "activate" || block.type == "activate_button" || block.type == "submit_button";
  if (opens_link) {
    const std::string& link = block.action_url.empty() ? s.config.service_url : block.action_url;
    if (link.empty()) {
      ShowNotice(ui, kServiceNotConfigured, true);
    } else {
      OpenLink(ui, link);
    }
  } else if (s.page == "scan" && block.type == "button") {
    ReturnToHome(ui);
  } else if (submits && s.page == "home" && s.submit_state == 0) {
    SubmitPurchase(ui, now);
  }
}

// The buttons step; true when the click ends here.
bool ClickButtons(UiContext& ui, const std::vector<LayoutBlock>& blocks, int32_t x, int32_t y, Tick now) {
  SessionState& s = *ui.session;
  for (const LayoutBlock& block : blocks) {
    if (!IsButtonType(block.type) || !PassesConditionGate(block, s) || !BlockHit(block, x, y)) continue;
    if (s.page == "order" && ActOnOrderButton(ui, block, now)) return true;
    ActOnButton(ui, block, now);
    return false;  // only the first hit button counts; the click goes on to the widgets
  }
  return false;
}

void ClickQrRefresh(UiContext& ui, int32_t x, int32_t y, Tick now) {
  SessionState& s = *ui.session;
  if (!s.qr_expired || s.order_creating || !RegionHit(s.qr_refresh_rect, x, y)) return;
  if (now - s.last_refresh_at < kRefreshDebounceMs) return;
  s.last_refresh_at = now;
  if (PhoneCoolingDown(s, s.phone, now)) {
    ShowToast(s, kNetworkErrorToast, now);
    return;
  }
  s.qr_expired = false;
  s.order_creating = true;
  s.qr_shown_at = 0;
  DropShownQrCode(ui);
  StartSessionOrder(ui);
}

void ClickPayMethod(UiContext& ui, int32_t x, int32_t y, Tick now) {
  SessionState& s = *ui.session;
  const int32_t count = std::min<int32_t>(s.pay_method_region_count, 2);
  for (int32_t i = 0; i < count; ++i) {
    const NamedRegion& region = s.pay_method_regions[i];
    if (!RegionHit(region.rect, x, y)) continue;
    if (!region.name.empty()) SelectPayChannel(ui, region.name, now);
    return;
  }
}

}  // namespace

bool RegionHit(const Region& region, int32_t x, int32_t y) {
  return region.left < region.right && region.top < region.bottom && x >= region.left && x <= region.right &&
         y >= region.top && y <= region.bottom;
}

const LayoutPage& ClickPage(const SessionState& session) {
  if (session.page == "scan") return session.layout.scan;
  if (session.page == "order") return session.layout.order;
  return session.layout.home;
}

void HandleClick(UiContext& ui, int32_t x, int32_t y, Tick now) {
  SessionState& s = *ui.session;
  // Every release is recorded, whatever the click turns out to mean.
  if (ui.widgets) OnMouseUp(*ui.widgets, x, y);
  // The page is chosen once: an action below may change `page`, but the click stays on the
  // blocks it was aimed at. The page-only steps look at the page as it is by then.
  const std::vector<LayoutBlock>& blocks = ClickPage(s).blocks;
  if (s.page == "order") {
    if (ClickOrderLinks(ui, x, y, now)) return;
    if (ClickCopyText(ui, blocks, x, y, now)) return;
  }
  if (ClickButtons(ui, blocks, x, y, now)) return;
  if (ui.widgets) {
    FocusInputAt(*ui.widgets, blocks, x, y);
    ToggleDropdownAt(*ui.widgets, blocks, x, y);
  }
  if (s.page == "scan") {
    ClickQrRefresh(ui, x, y, now);
    ClickPayMethod(ui, x, y, now);
  }
}
