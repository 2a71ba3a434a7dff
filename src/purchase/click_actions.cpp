#include "purchase/click_actions.h"

#include <optional>
#include <string>

#include "frame/page_hits.h"
#include "purchase/desktop_requests.h"
#include "purchase/discount_offer.h"
#include "purchase/open_link.h"
#include "purchase/toast.h"
#include "shop/shop_context.h"
#include "widgets/dropdown.h"
#include "widgets/text_input.h"
#include "widgets/widget_state.h"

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

// The phone and order-number texts copy on the second of two clicks within 500 ms. The target's
// payload keys the pair, so that a third click starts a new pair.
void ClickCopyText(UiContext& ui, const ClickTarget& target, Tick now) {
  SessionState& s = *ui.session;
  if (s.copy_click_id != target.payload || now - s.copy_click_at > kCopyDoubleClickMs) {
    s.copy_click_id = target.payload;
    s.copy_click_at = now;
    return;
  }
  s.copy_click_at = now;
  s.copy_click_id.clear();
  const bool phone = target.action == ClickAction::kCopyPhone;
  const std::string& value = phone ? s.phone : s.order_no;
  if (!value.empty()) {
    CopyToClipboard(*ui.desktop, value);
    ShowToast(s, phone ? "已复制手机号" : "已复制订单号", now);
  }
}

void OpenButtonLink(UiContext& ui, const std::string& link) {
  if (link.empty()) {
    ShowNotice(ui, kServiceNotConfigured, true);
  } else {
    OpenLink(ui, link);
  }
}

}  // namespace

void HandleClick(UiContext& ui, int32_t x, int32_t y, Tick now) {
  SessionState& s = *ui.session;
  // Every release is recorded, whatever the click turns out to mean.
  if (ui.widgets) OnMouseUp(*ui.widgets, x, y);
  // A discount modal over the page takes every click, whatever lies under it.
  if (s.modal_visible()) {
    ModalClick(ui, x, y, now);
    return;
  }
  // The targets belong to the page they were drawn for; until a frame shows the new page there
  // is nothing on screen to click. The page-only actions look at the page as it is by then.
  if (!ui.hits || ui.hits->page != s.page()) return;
  const HitList& hits = *ui.hits;
  // A link that cannot be opened shows a message box, whose message loop may draw frames and
  // re-create the graphics device, and with it the widgets and targets read here. So a button's
  // link is opened last, and nothing of the frame is touched after an action that can show a box.
  std::optional<std::string> link;
  if (const ClickTarget* target = TopmostAt(hits, x, y)) {
    switch (target->action) {
      // The order page's actions and its copy texts end the click.
      case ClickAction::kDownload:
      case ClickAction::kServiceOpen:
      case ClickAction::kCopyService:
      case ClickAction::kCopyDownload:
      case ClickAction::kCopyCard:
        ActOnOrderAction(ui, target->action, now);
        return;
      case ClickAction::kCopyPhone:
      case ClickAction::kCopyOrderNo:
        ClickCopyText(ui, *target, now);
        return;
      // The other buttons act, and the click goes on to the fields under them.
      case ClickAction::kOpenLink:
        link = target->payload.empty() ? s.config.service_url : target->payload;
        break;
      case ClickAction::kBackHome:
        ReturnToHome(ui);
        break;
      case ClickAction::kSubmit:
        if (s.page() == Page::kHome && s.submit_state() == SubmitState::kIdle) SubmitPurchase(ui, now);
        break;
      case ClickAction::kPlainButton:
        break;
      case ClickAction::kRefreshQr:
        if (s.page() == Page::kScan) RefreshExpiredCode(ui, now);
        break;
      case ClickAction::kPayChannel:
        if (s.page() == Page::kScan && !target->payload.empty()) SelectPayChannel(ui, target->payload, now);
        break;
      // The fields below take these; the modal's targets are drawn only while it is visible.
      case ClickAction::kFocusInput:
      case ClickAction::kToggleDropdown:
      case ClickAction::kModalOverlay:
      case ClickAction::kModalBox:
      case ClickAction::kModalAccept:
      case ClickAction::kModalReject:
      case ClickAction::kModalClose:
        break;
    }
  }
  // Every click not ended above focuses the input under it and toggles the dropdown under it,
  // or takes the focus away and closes the lists.
  if (ui.widgets) {
    FocusInputAt(*ui.widgets, hits, x, y);
    ToggleDropdownAt(*ui.widgets, hits, x, y);
  }
  if (link) OpenButtonLink(ui, *link);
}
