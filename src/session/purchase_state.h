#pragma once
// Where the purchase stands, as one value: the page, the home page's submit, the order on
// screen and the discount offer. Only the moves the flow makes change it, so a combination
// the flow never makes (a submit under way on the scan page, a paid order on the home page, an
// offer over the home page) cannot be written. The steps of the purchase ask for a move; a move
// the flow does not make from where the purchase stands is refused and changes nothing.

#include <optional>

#include "session/purchase_page.h"

// Where the home page's submit stands.
enum class SubmitState {
  kIdle,          // waiting for the buyer
  kLookingUp,     // the order lookup by phone runs, with its progress
  kShowingError,  // a refused submit shows its error for a moment
  kOpeningScan,   // no paid order: the scan page opens after the scan delay
};

// Where the order on screen stands.
enum class OrderPhase {
  kNone,      // no order: the home page, or the scan page after a creation failed
  kCreating,  // the scan page waits for a new order; no code shows
  kShown,     // an order is on screen: its valid code on the scan page, a found order's page
  kExpired,   // the scan page's code ran out (or its fresh code could not be made)
  kPaid,      // the order the buyer paid here, on its page
};

// Where the discount modal stands. Clicks count only while it is shown; a close request of
// the window is swallowed in every phase but hidden.
enum class ModalPhase {
  kHidden,
  kOpening,    // fading in
  kShown,      // takes clicks
  kClosing,    // fading out
  kSwitching,  // a pause with the dimming layer alone before the queued modal opens
};

// The moves of the purchase. Each is made from the states named beside it and nowhere else.
enum class PurchaseMove {
  // The home page's submit (home page, no order, no offer)
  kStartLookup,     // idle -> looking up
  kRefuseSubmit,    // any submit phase -> showing error (again)
  kEndError,        // showing error -> idle
  kFindNoOrder,     // looking up -> opening scan (nothing found, or the lookup timed out)
  kOpenFoundOrder,  // looking up -> the order page of the order found, shown
  kEnterScan,       // opening scan -> the scan page, idle, creating its order
  // The order on the scan page (any offer phase)
  kOrderCreated,    // creating -> shown
  kCreationFailed,  // creating -> none
  kRefreshFailed,   // creating -> expired: the expired order it was to replace shows again
  kCodeExpired,     // shown -> expired
  kReplaceOrder,    // none, shown or expired -> creating (a channel, a discount, a fresh code)
  kTakePaid,        // any order phase but paid -> the order page, paid; the offer is left to hide
  // The discount offer, on the scan page of an unpaid order
  kOffer,            // hidden -> opening
  kOfferOpened,      // opening -> shown
  kCloseOffer,       // shown -> closing (accepted, or rejected with another offer queued)
  kSwitchOffer,      // closing -> switching to the queued offer
  kOpenQueuedOffer,  // switching -> opening
  kHideOffer,        // any phase but hidden -> hidden, on any page (the page was left, or paid)
  // From anywhere
  kReturnHome,  // -> the home page, idle, no order, no offer
};

// Every move, in the order above.
inline constexpr PurchaseMove kAllPurchaseMoves[] = {
    PurchaseMove::kStartLookup,  PurchaseMove::kRefuseSubmit,    PurchaseMove::kEndError,
    PurchaseMove::kFindNoOrder,  PurchaseMove::kOpenFoundOrder,  PurchaseMove::kEnterScan,
    PurchaseMove::kOrderCreated, PurchaseMove::kCreationFailed,  PurchaseMove::kRefreshFailed,
    PurchaseMove::kCodeExpired,  PurchaseMove::kReplaceOrder,    PurchaseMove::kTakePaid,
    PurchaseMove::kOffer,        PurchaseMove::kOfferOpened,     PurchaseMove::kCloseOffer,
    PurchaseMove::kSwitchOffer,  PurchaseMove::kOpenQueuedOffer, PurchaseMove::kHideOffer,
    PurchaseMove::kReturnHome,
};

class PurchaseState {
 public:
  // A fresh purchase: the home page, idle, no order, no offer.
  PurchaseState() = default;

  Page page() const { return page_; }
  SubmitState submit() const { return submit_; }
  OrderPhase order() const { return order_; }
  ModalPhase offer() const { return offer_; }

  friend bool operator==(const PurchaseState&, const PurchaseState&) = default;

  // Where `move` takes the purchase from `from`, or nothing when the flow does not make that
  // move from there. The one place the moves are written.
  friend std::optional<PurchaseState> Apply(const PurchaseState& from, PurchaseMove move);

 private:
  PurchaseState(Page page, SubmitState submit, OrderPhase order, ModalPhase offer)
      : page_(page), submit_(submit), order_(order), offer_(offer) {}

  Page page_ = Page::kHome;
  SubmitState submit_ = SubmitState::kIdle;
  OrderPhase order_ = OrderPhase::kNone;
  ModalPhase offer_ = ModalPhase::kHidden;
};

std::optional<PurchaseState> Apply(const PurchaseState& from, PurchaseMove move);
