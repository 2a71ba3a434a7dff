// The purchase's moves against a table of its own: the states the flow reaches, and from each
// the moves it makes and where they lead. Every move from every reachable state is tried: a
// listed one must lead where the table says, any other is refused. A state outside the list
// cannot be built at all (only the moves make one).

#include "session/purchase_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <ostream>
#include <vector>

#include "session/purchase_paths.h"
#include "session/session_state.h"

namespace {

struct Phases {
  Page page;
  SubmitState submit;
  OrderPhase order;
  ModalPhase offer;
  friend bool operator==(const Phases&, const Phases&) = default;
};

// The move as the failures name it.
const char* MoveName(PurchaseMove move) {
  switch (move) {
    case PurchaseMove::kStartLookup:
      return "start lookup";
    case PurchaseMove::kRefuseSubmit:
      return "refuse submit";
    case PurchaseMove::kEndError:
      return "end error";
    case PurchaseMove::kFindNoOrder:
      return "find no order";
    case PurchaseMove::kOpenFoundOrder:
      return "open found order";
    case PurchaseMove::kEnterScan:
      return "enter scan";
    case PurchaseMove::kOrderCreated:
      return "order created";
    case PurchaseMove::kCreationFailed:
      return "creation failed";
    case PurchaseMove::kRefreshFailed:
      return "refresh failed";
    case PurchaseMove::kCodeExpired:
      return "code expired";
    case PurchaseMove::kReplaceOrder:
      return "replace order";
    case PurchaseMove::kTakePaid:
      return "take paid";
    case PurchaseMove::kOffer:
      return "offer";
    case PurchaseMove::kOfferOpened:
      return "offer opened";
    case PurchaseMove::kCloseOffer:
      return "close offer";
    case PurchaseMove::kSwitchOffer:
      return "switch offer";
    case PurchaseMove::kOpenQueuedOffer:
      return "open queued offer";
    case PurchaseMove::kHideOffer:
      return "hide offer";
    case PurchaseMove::kReturnHome:
      return "return home";
  }
  return "?";
}

Phases PhasesOf(const PurchaseState& s) { return Phases{s.page(), s.submit(), s.order(), s.offer()}; }

std::ostream& operator<<(std::ostream& out, const Phases& p) {
  return out << "{page " << static_cast<int>(p.page) << ", submit " << static_cast<int>(p.submit)
             << ", order " << static_cast<int>(p.order) << ", offer " << static_cast<int>(p.offer) << "}";
}

constexpr ModalPhase kAllOffers[] = {ModalPhase::kHidden, ModalPhase::kOpening, ModalPhase::kShown,
                                     ModalPhase::kClosing, ModalPhase::kSwitching};

// The states the flow reaches: the home page in each submit phase; the scan page with no order,
// one being created, one shown or expired, each under any phase of the offer; the order page of a
// found order; the order page of an order paid here, whose offer hides on the same tick.
std::vector<Phases> ListedStates() {
  std::vector<Phases> states;
  for (SubmitState submit :
       {SubmitState::kIdle, SubmitState::kLookingUp, SubmitState::kShowingError, SubmitState::kOpeningScan}) {
    states.push_back({Page::kHome, submit, OrderPhase::kNone, ModalPhase::kHidden});
  }
  for (OrderPhase order :
       {OrderPhase::kNone, OrderPhase::kCreating, OrderPhase::kShown, OrderPhase::kExpired}) {
    for (ModalPhase offer : kAllOffers) states.push_back({Page::kScan, SubmitState::kIdle, order, offer});
  }
  states.push_back({Page::kOrder, SubmitState::kIdle, OrderPhase::kShown, ModalPhase::kHidden});
  for (ModalPhase offer : kAllOffers)
    states.push_back({Page::kOrder, SubmitState::kIdle, OrderPhase::kPaid, offer});
  return states;
}

// One legal move: the states it is made from (an unset part matches any) and what it changes
// (an unset part stays as it was).
struct Legal {
  PurchaseMove move;
  std::optional<Page> page;
  std::optional<SubmitState> submit;
  std::optional<OrderPhase> order;
  std::optional<ModalPhase> offer;
  Phases (*to)(Phases);
};

template <typename T>
bool Matches(const std::optional<T>& wanted, T value) {
  return !wanted || *wanted == value;
}

bool From(const Legal& legal, const Phases& p) {
  return Matches(legal.page, p.page) && Matches(legal.submit, p.submit) && Matches(legal.order, p.order) &&
         Matches(legal.offer, p.offer);
}

using M = PurchaseMove;
constexpr Page kHome = Page::kHome, kScan = Page::kScan;
constexpr std::nullopt_t kAny = std::nullopt;

const Legal kLegal[] = {
    // The home page's submit
    {M::kStartLookup, kHome, SubmitState::kIdle, kAny, kAny,
     [](Phases p) {
       return Phases{p.page, SubmitState::kLookingUp, p.order, p.offer};
     }},
    {M::kRefuseSubmit, kHome, kAny, kAny, kAny,
     [](Phases p) {
       return Phases{p.page, SubmitState::kShowingError, p.order, p.offer};
     }},
    {M::kEndError, kHome, SubmitState::kShowingError, kAny, kAny,
     [](Phases p) {
       return Phases{p.page, SubmitState::kIdle, p.order, p.offer};
     }},
    {M::kFindNoOrder, kHome, SubmitState::kLookingUp, kAny, kAny,
     [](Phases p) {
       return Phases{p.page, SubmitState::kOpeningScan, p.order, p.offer};
     }},
    {M::kOpenFoundOrder, kHome, SubmitState::kLookingUp, kAny, kAny,
     [](Phases) {
       return Phases{Page::kOrder, SubmitState::kIdle, OrderPhase::kShown, ModalPhase::kHidden};
     }},
    {M::kEnterScan, kHome, SubmitState::kOpeningScan, kAny, kAny,
     [](Phases) {
       return Phases{Page::kScan, SubmitState::kIdle, OrderPhase::kCreating, ModalPhase::kHidden};
     }},
    // The scan page's order, whatever the offer does
    {M::kOrderCreated, kScan, kAny, OrderPhase::kCreating, kAny,
     [](Phases p) {
       return Phases{p.page, p.submit, OrderPhase::kShown, p.offer};
     }},
    {M::kCreationFailed, kScan, kAny, OrderPhase::kCreating, kAny,
     [](Phases p) {
       return Phases{p.page, p.submit, OrderPhase::kNone, p.offer};
     }},
    {M::kRefreshFailed, kScan, kAny, OrderPhase::kCreating, kAny,
     [](Phases p) {
       return Phases{p.page, p.submit, OrderPhase::kExpired, p.offer};
     }},
    {M::kCodeExpired, kScan, kAny, OrderPhase::kShown, kAny,
     [](Phases p) {
       return Phases{p.page, p.submit, OrderPhase::kExpired, p.offer};
     }},
    {M::kReplaceOrder, kScan, kAny, OrderPhase::kNone, kAny,
     [](Phases p) {
       return Phases{p.page, p.submit, OrderPhase::kCreating, p.offer};
     }},
    {M::kReplaceOrder, kScan, kAny, OrderPhase::kShown, kAny,
     [](Phases p) {
       return Phases{p.page, p.submit, OrderPhase::kCreating, p.offer};
     }},
    {M::kReplaceOrder, kScan, kAny, OrderPhase::kExpired, kAny,
     [](Phases p) {
       return Phases{p.page, p.submit, OrderPhase::kCreating, p.offer};
     }},
    {M::kTakePaid, kScan, kAny, kAny, kAny,
     [](Phases p) {
       return Phases{Page::kOrder, p.submit, OrderPhase::kPaid, p.offer};
     }},
    // The offer, on the scan page
    {M::kOffer, kScan, kAny, kAny, ModalPhase::kHidden,
     [](Phases p) {
       return Phases{p.page, p.submit, p.order, ModalPhase::kOpening};
     }},
    {M::kOfferOpened, kScan, kAny, kAny, ModalPhase::kOpening,
     [](Phases p) {
       return Phases{p.page, p.submit, p.order, ModalPhase::kShown};
     }},
    {M::kCloseOffer, kScan, kAny, kAny, ModalPhase::kShown,
     [](Phases p) {
       return Phases{p.page, p.submit, p.order, ModalPhase::kClosing};
     }},
    {M::kSwitchOffer, kScan, kAny, kAny, ModalPhase::kClosing,
     [](Phases p) {
       return Phases{p.page, p.submit, p.order, ModalPhase::kSwitching};
     }},
    {M::kOpenQueuedOffer, kScan, kAny, kAny, ModalPhase::kSwitching,
     [](Phases p) {
       return Phases{p.page, p.submit, p.order, ModalPhase::kOpening};
     }},
    // An offer on screen hides on any page (the paid order's page too)
    {M::kHideOffer, kAny, kAny, kAny, ModalPhase::kOpening,
     [](Phases p) {
       return Phases{p.page, p.submit, p.order, ModalPhase::kHidden};
     }},
    {M::kHideOffer, kAny, kAny, kAny, ModalPhase::kShown,
     [](Phases p) {
       return Phases{p.page, p.submit, p.order, ModalPhase::kHidden};
     }},
    {M::kHideOffer, kAny, kAny, kAny, ModalPhase::kClosing,
     [](Phases p) {
       return Phases{p.page, p.submit, p.order, ModalPhase::kHidden};
     }},
    {M::kHideOffer, kAny, kAny, kAny, ModalPhase::kSwitching,
     [](Phases p) {
       return Phases{p.page, p.submit, p.order, ModalPhase::kHidden};
     }},
    // Back home from anywhere
    {M::kReturnHome, kAny, kAny, kAny, kAny,
     [](Phases) {
       return Phases{Page::kHome, SubmitState::kIdle, OrderPhase::kNone, ModalPhase::kHidden};
     }},
};

TEST(PurchaseMoves, TheFlowReachesExactlyTheListedStates) {
  std::vector<Phases> reached;
  for (const PurchaseState& state : ReachablePurchaseStates()) reached.push_back(PhasesOf(state));
  EXPECT_EQ(reached.front(),
            (Phases{Page::kHome, SubmitState::kIdle, OrderPhase::kNone, ModalPhase::kHidden}));
  const std::vector<Phases> listed = ListedStates();
  for (const Phases& p : listed) {
    EXPECT_EQ(std::count(reached.begin(), reached.end(), p), 1) << "listed " << p;
  }
  for (const Phases& p : reached) {
    EXPECT_EQ(std::count(listed.begin(), listed.end(), p), 1) << "reached " << p;
  }
}

TEST(PurchaseMoves, EveryMoveFromEveryStateIsTheTablesOrRefused) {
  std::vector<int> used(std::size(kLegal), 0);
  for (const PurchaseState& from : ReachablePurchaseStates()) {
    const Phases p = PhasesOf(from);
    for (const PurchaseMove move : kAllPurchaseMoves) {
      SCOPED_TRACE(testing::Message() << MoveName(move) << " from " << p);
      const Legal* legal = nullptr;
      for (size_t i = 0; i < std::size(kLegal); ++i) {
        if (kLegal[i].move != move || !From(kLegal[i], p)) continue;
        EXPECT_EQ(legal, nullptr) << "two rows of the table";
        legal = &kLegal[i];
        ++used[i];
      }
      const std::optional<PurchaseState> to = Apply(from, move);
      if (!legal) {
        EXPECT_FALSE(to.has_value()) << "made, to " << PhasesOf(*to);
        continue;
      }
      ASSERT_TRUE(to.has_value()) << "refused";
      EXPECT_EQ(PhasesOf(*to), legal->to(p));
    }
  }
  for (size_t i = 0; i < std::size(kLegal); ++i) {
    EXPECT_GT(used[i], 0) << "row " << i << " (" << MoveName(kLegal[i].move) << ") is made from no state";
  }
}

// A step that asks for a move the flow does not make: a debug build stops there; otherwise the
// purchase stays where it was and the refusal is counted.
TEST(PurchaseMoves, ARefusedMoveKeepsTheStateAndIsCounted) {
  FlowState s;
  ReachPage(s, Page::kScan);
  const PurchaseState before = s.purchase;
  EXPECT_DEBUG_DEATH(MovePurchase(s, PurchaseMove::kEnterScan), "does not make this move");
  EXPECT_EQ(s.purchase, before);
#ifdef NDEBUG
  EXPECT_EQ(s.refused_moves, 1u);
#else
  EXPECT_EQ(s.refused_moves, 0u);  // the refusal ran in the death test's own process
#endif
  EXPECT_TRUE(MovePurchase(s, PurchaseMove::kReplaceOrder));
  EXPECT_EQ(s.purchase.order(), OrderPhase::kCreating);
}

// What the frame and the steps read follows from the one value.
TEST(PurchaseMoves, TheReadersFollowFromThePhases) {
  FlowState s;
  for (const PurchaseState& state : ReachablePurchaseStates()) {
    s.purchase = state;
    const Phases p = PhasesOf(state);
    SCOPED_TRACE(testing::Message() << p);
    EXPECT_EQ(s.page(), p.page);
    EXPECT_EQ(s.submit_state(), p.submit);
    EXPECT_EQ(s.order_creating(), p.order == OrderPhase::kCreating);
    EXPECT_EQ(s.qr_expired(), p.order == OrderPhase::kExpired);
    EXPECT_EQ(s.paid(), p.order == OrderPhase::kPaid);
    EXPECT_EQ(s.modal_phase(), p.offer);
    EXPECT_EQ(s.modal_visible(), p.offer != ModalPhase::kHidden);
  }
}

}  // namespace
