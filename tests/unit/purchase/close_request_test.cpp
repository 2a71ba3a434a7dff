#include <gtest/gtest.h>

#include <vector>

#include "purchase/discount_offer.h"
#include "purchase/tick.h"
#include "session/purchase_paths.h"

namespace {

// A discount offer that says yes or no as scripted and records when it was asked.
struct ScriptedOffer {
  bool answer = false;
  std::vector<Tick> asked;
  TryOfferDiscountFn Fn() {
    return [this](SessionState&, Tick now) {
      asked.push_back(now);
      return answer;
    };
  }
};

TEST(UiCloseRequest, SingleRequests) {
  const struct {
    const char* name;
    ModalPhase modal_phase;
    Tick stamp;
    Tick now;
    bool offer;
    CloseRequestDecision decision;
    Tick stamp_after;
    bool offer_asked;
  } cases[] = {
      {"modal opening", ModalPhase::kOpening, 0, 10000, true, CloseRequestDecision::kIgnore, 0, false},
      {"modal shown", ModalPhase::kShown, 9000, 10000, true, CloseRequestDecision::kIgnore, 9000, false},
      {"modal closing", ModalPhase::kClosing, 0, 10000, false, CloseRequestDecision::kIgnore, 0, false},
      {"modal switching", ModalPhase::kSwitching, 0, 10000, false, CloseRequestDecision::kIgnore, 0, false},
      {"first request, offer made", ModalPhase::kHidden, 0, 10000, true, CloseRequestDecision::kOffer, 10000,
       true},
      {"first request, nothing to offer", ModalPhase::kHidden, 0, 10000, false,
       CloseRequestDecision::kProceed, 0, true},
      {"within 5 s of an offer", ModalPhase::kHidden, 5001, 10000, true, CloseRequestDecision::kProceed, 0,
       false},
      {"at 5 s: offered again", ModalPhase::kHidden, 5000, 10000, true, CloseRequestDecision::kOffer, 10000,
       true},
      {"at 5 s, nothing to offer", ModalPhase::kHidden, 5000, 10000, false, CloseRequestDecision::kProceed,
       5000, true},
      {"across the tick wrap", ModalPhase::kHidden, 0xFFFFF000u, 0x100, true, CloseRequestDecision::kProceed,
       0, false},
      {"offer at tick 0", ModalPhase::kHidden, 0, 0, true, CloseRequestDecision::kOffer, 1, true},
  };
  for (const auto& c : cases) {
    SessionState session;
    ReachPurchase(session, Page::kScan, OrderPhase::kNone, c.modal_phase);
    ScriptedOffer offer{c.offer, {}};
    Tick stamp = c.stamp;
    EXPECT_EQ(HandleCloseRequest(session, c.now, stamp, offer.Fn()), c.decision) << c.name;
    EXPECT_EQ(stamp, c.stamp_after) << c.name;
    EXPECT_EQ(!offer.asked.empty(), c.offer_asked) << c.name;
  }
}

// Close, get an offer, close again within 5 s: the window closes; the stamp is spent, so a
// later request is offered again.
TEST(UiCloseRequest, SecondRequestPassesThroughOnce) {
  SessionState session;
  ScriptedOffer offer{true, {}};
  Tick& stamp = session.close_intercepted_at;

  EXPECT_EQ(HandleCloseRequest(session, 20000, stamp, offer.Fn()), CloseRequestDecision::kOffer);
  EXPECT_EQ(stamp, 20000u);
  // The modal is up: requests do nothing.
  ReachPurchase(session, Page::kScan, OrderPhase::kNone, ModalPhase::kShown);
  EXPECT_EQ(HandleCloseRequest(session, 21000, stamp, offer.Fn()), CloseRequestDecision::kIgnore);
  ReachPurchase(session, Page::kScan, OrderPhase::kNone);  // accepted or rejected
  EXPECT_EQ(HandleCloseRequest(session, 24999, stamp, offer.Fn()), CloseRequestDecision::kProceed);
  EXPECT_EQ(stamp, 0u);
  EXPECT_EQ(HandleCloseRequest(session, 25500, stamp, offer.Fn()), CloseRequestDecision::kOffer);
  EXPECT_EQ(offer.asked, (std::vector<Tick>{20000, 25500}));
  EXPECT_EQ(session.syscommand_close_intercepted_at, 0u);  // each path keeps its own stamp
}

TEST(UiCloseRequest, WithoutOffersTheWindowCloses) {
  SessionState session;
  ReachPage(session, Page::kScan);
  Tick stamp = 0;
  EXPECT_EQ(HandleCloseRequest(session, 1000, stamp, TryOfferDiscount), CloseRequestDecision::kProceed);
  EXPECT_EQ(HandleCloseRequest(session, 1000, stamp, TryOfferDiscountFn()), CloseRequestDecision::kProceed);
  EXPECT_EQ(stamp, 0u);
}

}  // namespace
