#include "ui/click_actions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "shop/order_tasks.h"
#include "ui/discount_offer.h"
#include "ui/dropdown.h"
#include "ui/page_hits.h"
#include "ui/text_input.h"
#include "ui/widget_state.h"

namespace {

constexpr const char* kDownloadNotReady = "下载链接尚未就绪，请稍后再试";
constexpr const char* kServiceNotConfigured = "客服链接未配置";

std::string DownloadLink(const ShopContext& shop) {
  return PublishedOrderDetails(shop.order_info).download_link;
}

std::string CardContent(const ShopContext& shop) {
  return PublishedOrderDetails(shop.order_info).card_content;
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

// The order page's actions, from the panel's buttons or the page's own button blocks.
void ActOnOrderAction(UiContext& ui, ClickAction action, Tick now) {
  SessionState& s = *ui.session;
  const std::string& service_url = s.config.service_url;
  switch (action) {
    case ClickAction::kDownload: {
      const std::string link = DownloadLink(*ui.shop);
      if (link.empty()) {
        ShowToast(s, kDownloadNotReady, now);
      } else {
        OpenLink(ui, link);
      }
      return;
    }
    case ClickAction::kServiceOpen:
      if (service_url.empty()) {
        ShowToast(s, kServiceNotConfigured, now);
      } else {
        OpenLink(ui, service_url);
      }
      return;
    case ClickAction::kCopyService:
      CopyWithToast(ui, service_url, "客服链接已复制", kServiceNotConfigured, now);
      return;
    case ClickAction::kCopyDownload:
      CopyWithToast(ui, DownloadLink(*ui.shop), "下载链接已复制", kDownloadNotReady, now);
      return;
    case ClickAction::kCopyCard:
      CopyWithToast(ui, CardContent(*ui.shop), "卡密已复制", "卡密尚未就绪，请稍后再试", now);
      return;
    default:
      return;
  }
}

bool ClickOrderPanel(UiContext& ui, const HitList& hits, int32_t x, int32_t y, Tick now) {
  const ClickTarget* target =
      TopmostAt(hits, x, y,
                {ClickAction::kDownload, ClickAction::kServiceOpen, ClickAction::kCopyService,
                 ClickAction::kCopyDownload, ClickAction::kCopyCard});
  if (!target) return false;
  ActOnOrderAction(ui, target->action, now);
  return true;
}

// The phone and order-number texts copy on the second of two clicks within 500 ms. The target's
// payload keys the pair, so that a third click starts a new pair.
bool ClickCopyText(UiContext& ui, const HitList& hits, int32_t x, int32_t y, Tick now) {
  SessionState& s = *ui.session;
  const ClickTarget* target = TopmostAt(hits, x, y, {ClickAction::kCopyPhone, ClickAction::kCopyOrderNo});
  if (!target) return false;
  if (s.copy_click_id != target->payload || now - s.copy_click_at > kCopyDoubleClickMs) {
    s.copy_click_id = target->payload;
    s.copy_click_at = now;
    return true;
  }
  s.copy_click_at = now;
  s.copy_click_id.clear();
  const bool phone = target->action == ClickAction::kCopyPhone;
  const std::string& value = phone ? s.phone : s.order_no;
  if (!value.empty()) {
    CopyToClipboard(*ui.desktop, value);
    ShowToast(s, phone ? "已复制手机号" : "已复制订单号", now);
  }
  return true;
}

// The buttons step: the topmost button under the click acts. True when the click ends here (the
// order page's own buttons). A link to open is left in `link` for the end of the click (empty:
// none is configured).
bool ClickButtons(UiContext& ui, const HitList& hits, int32_t x, int32_t y, Tick now,
                  std::optional<std::string>& link) {
  SessionState& s = *ui.session;
  const ClickTarget* button =
      TopmostAt(hits, x, y,
                {ClickAction::kSubmit, ClickAction::kOpenLink, ClickAction::kBackHome, ClickAction::kPlainButton,
                 ClickAction::kDownload, ClickAction::kServiceOpen, ClickAction::kCopyService,
                 ClickAction::kCopyDownload, ClickAction::kCopyCard});
  if (!button) return false;
  switch (button->action) {
    case ClickAction::kOpenLink:
      link = button->payload.empty() ? s.config.service_url : button->payload;
      return false;
    case ClickAction::kBackHome:
      ReturnToHome(ui);
      return false;
    case ClickAction::kSubmit:
      if (s.page == Page::kHome && s.submit_state == SubmitState::kIdle) SubmitPurchase(ui, now);
      return false;
    case ClickAction::kPlainButton:
      return false;  // the click goes on to the widgets
    default:
      ActOnOrderAction(ui, button->action, now);
      return true;
  }
}

void OpenButtonLink(UiContext& ui, const std::string& link) {
  if (link.empty()) {
    ShowNotice(ui, kServiceNotConfigured, true);
  } else {
    OpenLink(ui, link);
  }
}

void ClickQrRefresh(UiContext& ui, const HitList& hits, int32_t x, int32_t y, Tick now) {
  SessionState& s = *ui.session;
  if (!s.qr_expired || s.order_creating || !TopmostAt(hits, x, y, {ClickAction::kRefreshQr})) return;
  if (now - s.last_refresh_at < kRefreshDebounceMs) return;
  s.last_refresh_at = now;
  if (PhoneCoolingDown(ui.shop->cooldowns, s.phone, now)) {
    ShowToast(s, kNetworkErrorToast, now);
    return;
  }
  // The order refreshed away is not watched (WatchShownOrder): its code's lifetime is over. The
  // orders watched before stay watched.
  s.qr_expired = false;
  s.order_creating = true;
  s.qr_shown_at = 0;
  DropShownQrCode(ui);
  StartSessionOrder(ui);
}

void ClickPayMethod(UiContext& ui, const HitList& hits, int32_t x, int32_t y, Tick now) {
  const ClickTarget* option = TopmostAt(hits, x, y, {ClickAction::kPayChannel});
  if (option && !option->payload.empty()) SelectPayChannel(ui, option->payload, now);
}

}  // namespace

void HandleClick(UiContext& ui, int32_t x, int32_t y, Tick now) {
  SessionState& s = *ui.session;
  // Every release is recorded, whatever the click turns out to mean.
  if (ui.widgets) OnMouseUp(*ui.widgets, x, y);
  // A discount modal over the page takes every click, whatever lies under it.
  if (s.modal_visible) {
    ModalClick(ui, x, y, now);
    return;
  }
  // The targets belong to the page they were drawn for; until a frame shows the new page there
  // is nothing on screen to click. The page-only steps look at the page as it is by then.
  if (!ui.hits || ui.hits->page != s.page) return;
  const HitList& hits = *ui.hits;
  if (s.page == Page::kOrder) {
    if (ClickOrderPanel(ui, hits, x, y, now)) return;
    if (ClickCopyText(ui, hits, x, y, now)) return;
  }
  // A link that cannot be opened shows a message box, whose message loop may draw frames and
  // re-create the graphics device, and with it the widgets and targets read here. So a button's
  // link is opened last, and nothing of the frame is touched after an action that can show a box.
  std::optional<std::string> link;
  if (ClickButtons(ui, hits, x, y, now, link)) return;
  if (ui.widgets) {
    FocusInputAt(*ui.widgets, hits, x, y);
    ToggleDropdownAt(*ui.widgets, hits, x, y);
  }
  if (s.page == Page::kScan) {
    ClickQrRefresh(ui, hits, x, y, now);
    ClickPayMethod(ui, hits, x, y, now);
  }
  if (link) OpenButtonLink(ui, *link);
}
