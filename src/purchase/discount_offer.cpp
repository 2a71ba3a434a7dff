#include "purchase/discount_offer.h"

#include <algorithm>
#include <string>

#include "base/desktop.h"
#include "frame/page_hits.h"
#include "purchase/action_names.h"
#include "purchase/page_flow.h"
#include "session/price_text.h"
#include "shop/product_config_reader.h"

namespace {

const char* ModalIdOf(int32_t level) { return level == 1 ? kFirstDiscountModalId : kSecondDiscountModalId; }

// The scan page's definition of the modal, or null.
const DiscountModal* ScanModal(const SessionState& s, const std::string& id) {
  const auto found = s.layout.scan.modals.find(id);
  return found == s.layout.scan.modals.end() ? nullptr : &found->second;
}

void MoveOffer(SessionState& s, PurchaseMove move, Tick now) {
  MovePurchase(s, move);
  s.modal_phase_since = now;
}

void HideModal(SessionState& s) {
  MovePurchase(s, PurchaseMove::kHideOffer);
  s.active_modal_id.clear();
}

// The discounted order replaces the one on screen, whose QR code goes with it.
void AcceptDiscount(UiContext& ui, int32_t level, Tick now) {
  SessionState& s = *ui.session;
  if ((level != 1 && level != 2) || s.order_creating()) return;
  s.order_discount_level = level;
  ReplaceOrder(ui, OrderReplacement::kAcceptedDiscount);
  MoveOffer(s, PurchaseMove::kCloseOffer, now);
  s.next_modal_id.clear();
  s.next_modal_level = 0;
}

void RejectDiscount(UiContext& ui, int32_t next_level, Tick now) {
  if (!QueueDiscountModal(*ui.session, next_level, now)) CloseFromModal(ui);
}

void ActOnAccept(UiContext& ui, const std::string& action, int32_t level, Tick now) {
  SessionState& s = *ui.session;
  if (action == kAcceptDiscountAction) {
    AcceptDiscount(ui, level, now);
  } else if (action == kCloseWindowAction) {
    CloseFromModal(ui);
  } else if (action == kBackToHomeAction) {
    HideModal(s);
    ReturnToHome(ui);
  }
}

void ActOnReject(UiContext& ui, const std::string& action, int32_t next_level, Tick now) {
  if (action == kRejectDiscountAction) {
    RejectDiscount(ui, next_level, now);
  } else if (action == kCloseWindowAction) {
    CloseFromModal(ui);
  }
}

void ActOnOutside(UiContext& ui, const std::string& action, int32_t next_level, Tick now) {
  if (action == kCloseModalAction) {
    CloseFromModal(ui);
  } else if (action == kRejectAction) {
    RejectDiscount(ui, next_level, now);
  }
}

}  // namespace

bool TryOfferDiscount(SessionState& session, Tick now) {
  SessionState& s = session;
  if (s.page() != Page::kScan) return false;
  if (s.modal_phase() != ModalPhase::kHidden) return true;
  const bool first = s.config.discount_amount_1 > 0;
  const bool second = s.config.discount_amount_2 > 0;
  int32_t level = 0;
  if (s.offered_level == 0) {
    level = first ? 1 : second ? 2 : 0;
  } else {
    level = second ? 2 : first ? 1 : 0;
  }
  if (level == 0 || !PrepareDiscountModal(s, level)) return false;
  MoveOffer(s, PurchaseMove::kOffer, now);
  return true;
}

bool PrepareDiscountModal(SessionState& session, int32_t level) {
  SessionState& s = session;
  if (level != 1 && level != 2) return false;
  const double amount = DiscountAmount(s.config, level);
  if (!(amount > 0) || s.selected_version_price.empty()) return false;
  const double price = LeadingDecimalNumber(s.selected_version_price);
  if (!(price > 0)) return false;
  const DiscountModal* modal = ScanModal(s, ModalIdOf(level));
  if (!modal || modal->enabled == 0) return false;
  s.original_price = price;
  s.new_price = DiscountedPrice(price, level, amount);
  // The second amount is the price of the second offer, not an amount taken off.
  s.discount_amount = level == 1 ? amount : std::max(price - amount, 0.0);
  s.active_modal_id = ModalIdOf(level);
  s.offered_level = level;
  return true;
}

bool QueueDiscountModal(SessionState& session, int32_t level, Tick now) {
  if ((level != 1 && level != 2) || !(DiscountAmount(session.config, level) > 0)) return false;
  session.next_modal_level = level;
  session.next_modal_id = ModalIdOf(level);
  MoveOffer(session, PurchaseMove::kCloseOffer, now);
  return true;
}

void StepModal(SessionState& session, Tick now) {
  SessionState& s = session;
  // An offer belongs to the scan page of an unpaid order: a payment made meanwhile (the code is
  // still there under the layer) takes the buyer on, and nothing must be left over that page.
  if (s.modal_phase() != ModalPhase::kHidden && s.page() != Page::kScan) {
    HideModal(s);
    s.next_modal_id.clear();
    s.next_modal_level = 0;
    return;
  }
  const uint32_t elapsed = ModalPhaseElapsed(s.modal_phase_since, now);
  switch (s.modal_phase()) {
    case ModalPhase::kOpening:
      if (elapsed >= kModalOpeningMs) MoveOffer(s, PurchaseMove::kOfferOpened, now);
      return;
    case ModalPhase::kClosing:
      if (elapsed < kModalClosingMs) return;
      if (!s.next_modal_id.empty()) {
        MoveOffer(s, PurchaseMove::kSwitchOffer, now);
      } else {
        HideModal(s);
      }
      return;
    case ModalPhase::kSwitching: {
      if (elapsed < kModalSwitchingMs) return;
      const int32_t level = s.next_modal_level;
      s.next_modal_id.clear();
      s.next_modal_level = 0;
      if (PrepareDiscountModal(s, level)) {
        MoveOffer(s, PurchaseMove::kOpenQueuedOffer, now);
      } else {
        HideModal(s);
      }
      return;
    }
    case ModalPhase::kHidden:
    case ModalPhase::kShown:
      return;
  }
}

void ModalClick(UiContext& ui, int32_t x, int32_t y, Tick now) {
  SessionState& s = *ui.session;
  if (s.modal_phase() != ModalPhase::kShown) return;
  // What the buyer can click is what the last frame drew over this page.
  if (!ui.hits || ui.hits->page != s.page()) return;
  const HitList& hits = *ui.hits;
  const DiscountModal* defined = ScanModal(s, s.active_modal_id);
  const DiscountModal defaults;
  const DiscountModal& modal = defined ? *defined : defaults;
  const int32_t level =
      modal.primary_button.discount_level > 0 ? modal.primary_button.discount_level : s.offered_level;
  const int32_t next_level = s.offered_level >= 2 ? 2 : s.offered_level + 1;

  // The modal is drawn over the page: the topmost target is its own wherever it lies.
  const ClickTarget* target = TopmostAt(hits, x, y);
  if (!target) return;
  switch (target->action) {
    case ClickAction::kModalAccept:
      ActOnAccept(ui, modal.primary_button.action, level, now);
      return;
    case ClickAction::kModalReject:
      ActOnReject(ui, modal.secondary_button.action, next_level, now);
      return;
    case ClickAction::kModalClose:
      CloseFromModal(ui);
      return;
    case ClickAction::kModalOverlay:
      if (defined) ActOnOutside(ui, modal.overlay.click_outside_action, next_level, now);
      return;
    default:
      return;  // the box itself, or the page under a modal not drawn
  }
}

void CloseFromModal(UiContext& ui) {
  SessionState& s = *ui.session;
  HideModal(s);
  // No further offer on this path: the window goes, and the program ends with it.
  ui.desktop->DestroyMainWindow(s.main_window);
}
