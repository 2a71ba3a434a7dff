#include "purchase/tick.h"

#include "purchase/discount_offer.h"
#include "purchase/page_flow.h"

void OnTick(UiContext& ui, Tick now) {
  StepSubmit(ui, now);
  StepOrderCreated(ui, now);
  StepPaymentPoll(ui, now);
  StepQrExpiry(ui, now);
  StepModal(*ui.session, now);
  StepOrderPage(ui, now);
}

CloseRequestDecision HandleCloseRequest(SessionState& session, Tick now, Tick& stamp,
                                        const TryOfferDiscountFn& try_offer_discount) {
  if (session.modal_phase() != ModalPhase::kHidden) return CloseRequestDecision::kIgnore;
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

CloseRequestDecision RequestClose(SessionState& session, CloseRequestPath path, Tick now) {
  Tick& stamp = path == CloseRequestPath::kSysCommand ? session.syscommand_close_intercepted_at
                                                      : session.close_intercepted_at;
  return HandleCloseRequest(session, now, stamp, TryOfferDiscount);
}
