#include "ui/tick.h"

void OnTick(SessionState& session, Tick now) {
  // None of the periodic steps exists yet; each joins here in the order named in tick.h.
  (void)session;
  (void)now;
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
