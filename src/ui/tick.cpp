#include "ui/tick.h"

#include "ui/page_flow.h"

void OnTick(UiContext& ui, Tick now) {
  StepSubmit(ui, now);
  StepOrderCreated(ui, now);
  StepPaymentPoll(ui, now);
  StepQrExpiry(ui, now);
  StepOrderPage(ui, now);
}

CloseRequestDecision HandleCloseRequest(SessionState& session, Tick now, Tick& stamp,
                                        const TryOfferDiscountFn& try_offer_discount) {
  if (session.modal_phase != 0) return CloseRequestDecision::kIgnore;
  if (stamp != 0 && now - stamp < kClosePassThroughMs) {
    stamp = 0;
    return CloseRequestDecision::kProceed;
  }
  if (try_offer_discount && try_offer_discount(session, now)) {
    // 0 means "no stamp": an offer made at tick 0 is stamped 1 so that its pass-through holds.
    stamp = now != 0 ? now : 1;
    return CloseRequestDecision::kOffer;
  }
  return CloseRequestDecision::kProceed;
}

bool TryOfferDiscount(SessionState& session, Tick now) {
  (void)session;
  (void)now;
  return false;
}
