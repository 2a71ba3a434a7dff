#include "session/purchase_state.h"

namespace {

bool OnHomePage(const PurchaseState& s) {
  return s.page() == Page::kHome && s.order() == OrderPhase::kNone && s.offer() == ModalPhase::kHidden;
}

// The scan page of an unpaid order: the only place the order is made and the offer is made.
bool OnScanPage(const PurchaseState& s) {
  return s.page() == Page::kScan && s.submit() == SubmitState::kIdle && s.order() != OrderPhase::kPaid;
}

}  // namespace

std::optional<PurchaseState> Apply(const PurchaseState& from, PurchaseMove move) {
  PurchaseState to = from;
  // Each move: where it is made from, and what it changes.
  auto submit = [&](SubmitState needed, SubmitState next) -> std::optional<PurchaseState> {
    if (!OnHomePage(from) || from.submit_ != needed) return std::nullopt;
    to.submit_ = next;
    return to;
  };
  auto order = [&](OrderPhase needed, OrderPhase next) -> std::optional<PurchaseState> {
    if (!OnScanPage(from) || from.order_ != needed) return std::nullopt;
    to.order_ = next;
    return to;
  };
  auto offer = [&](ModalPhase needed, ModalPhase next) -> std::optional<PurchaseState> {
    if (!OnScanPage(from) || from.offer_ != needed) return std::nullopt;
    to.offer_ = next;
    return to;
  };
  switch (move) {
    case PurchaseMove::kStartLookup:
      return submit(SubmitState::kIdle, SubmitState::kLookingUp);
    case PurchaseMove::kRefuseSubmit:
      if (!OnHomePage(from)) return std::nullopt;
      to.submit_ = SubmitState::kShowingError;
      return to;
    case PurchaseMove::kEndError:
      return submit(SubmitState::kShowingError, SubmitState::kIdle);
    case PurchaseMove::kFindNoOrder:
      return submit(SubmitState::kLookingUp, SubmitState::kOpeningScan);
    case PurchaseMove::kOpenFoundOrder:
      if (!OnHomePage(from) || from.submit_ != SubmitState::kLookingUp) return std::nullopt;
      return PurchaseState(Page::kOrder, SubmitState::kIdle, OrderPhase::kShown, ModalPhase::kHidden);
    case PurchaseMove::kEnterScan:
      if (!OnHomePage(from) || from.submit_ != SubmitState::kOpeningScan) return std::nullopt;
      return PurchaseState(Page::kScan, SubmitState::kIdle, OrderPhase::kCreating, ModalPhase::kHidden);
    case PurchaseMove::kOrderCreated:
      return order(OrderPhase::kCreating, OrderPhase::kShown);
    case PurchaseMove::kCreationFailed:
      return order(OrderPhase::kCreating, OrderPhase::kNone);
    case PurchaseMove::kRefreshFailed:
      return order(OrderPhase::kCreating, OrderPhase::kExpired);
    case PurchaseMove::kCodeExpired:
      return order(OrderPhase::kShown, OrderPhase::kExpired);
    case PurchaseMove::kReplaceOrder:
      if (!OnScanPage(from) || from.order_ == OrderPhase::kCreating) return std::nullopt;
      to.order_ = OrderPhase::kCreating;
      return to;
    case PurchaseMove::kTakePaid:
      if (!OnScanPage(from)) return std::nullopt;
      // The offer still up is hidden by its own step, which also drops what it queued.
      return PurchaseState(Page::kOrder, SubmitState::kIdle, OrderPhase::kPaid, from.offer_);
    case PurchaseMove::kOffer:
      return offer(ModalPhase::kHidden, ModalPhase::kOpening);
    case PurchaseMove::kOfferOpened:
      return offer(ModalPhase::kOpening, ModalPhase::kShown);
    case PurchaseMove::kCloseOffer:
      return offer(ModalPhase::kShown, ModalPhase::kClosing);
    case PurchaseMove::kSwitchOffer:
      return offer(ModalPhase::kClosing, ModalPhase::kSwitching);
    case PurchaseMove::kOpenQueuedOffer:
      return offer(ModalPhase::kSwitching, ModalPhase::kOpening);
    case PurchaseMove::kHideOffer:
      if (from.offer_ == ModalPhase::kHidden) return std::nullopt;
      to.offer_ = ModalPhase::kHidden;
      return to;
    case PurchaseMove::kReturnHome:
      return PurchaseState();
  }
  return std::nullopt;
}
