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

// Some parts of a state: an unset one is any (where a move is made from) or unchanged (what it
// leaves).
struct Parts {
  std::optional<Page> page = std::nullopt;
  std::optional<SubmitState> submit = std::nullopt;
  std::optional<OrderPhase> order = std::nullopt;
  std::optional<ModalPhase> offer = std::nullopt;
};

// One legal move: the states it is made from, and what it changes.
struct Legal {
  PurchaseMove move;
  Parts from;
  Parts to;
};

template <typename T>
bool Matches(const std::optional<T>& wanted, T value) {
  return !wanted || *wanted == value;
}

bool From(const Legal& legal, const Phases& p) {
  const Parts& f = legal.from;
  return Matches(f.page, p.page) && Matches(f.submit, p.submit) && Matches(f.order, p.order) &&
         Matches(f.offer, p.offer);
}

Phases To(const Legal& legal, const Phases& p) {
  const Parts& t = legal.to;
  return Phases{t.page.value_or(p.page), t.submit.value_or(p.submit), t.order.value_or(p.order),
                t.offer.value_or(p.offer)};
}

using M = PurchaseMove;
using S = SubmitState;
using O = OrderPhase;
using F = ModalPhase;  // the offer
constexpr std::nullopt_t kAny = std::nullopt;
constexpr Page kHome = Page::kHome, kScan = Page::kScan, kOrder = Page::kOrder;

// clang-format off
const Legal kLegal[] = {
    // The home page's submit
    {M::kStartLookup,     {kHome, S::kIdle},                {kAny, S::kLookingUp}},
    {M::kRefuseSubmit,    {kHome},                          {kAny, S::kShowingError}},
    {M::kEndError,        {kHome, S::kShowingError},        {kAny, S::kIdle}},
    {M::kFindNoOrder,     {kHome, S::kLookingUp},           {kAny, S::kOpeningScan}},
    {M::kOpenFoundOrder,  {kHome, S::kLookingUp},           {kOrder, S::kIdle, O::kShown}},
    {M::kEnterScan,       {kHome, S::kOpeningScan},         {kScan, S::kIdle, O::kCreating}},
    // The scan page's order, whatever the offer does
    {M::kOrderCreated,    {kScan, kAny, O::kCreating},      {kAny, kAny, O::kShown}},
    {M::kCreationFailed,  {kScan, kAny, O::kCreating},      {kAny, kAny, O::kNone}},
    {M::kRefreshFailed,   {kScan, kAny, O::kCreating},      {kAny, kAny, O::kExpired}},
    {M::kCodeExpired,     {kScan, kAny, O::kShown},         {kAny, kAny, O::kExpired}},
    {M::kReplaceOrder,    {kScan, kAny, O::kNone},          {kAny, kAny, O::kCreating}},
    {M::kReplaceOrder,    {kScan, kAny, O::kShown},         {kAny, kAny, O::kCreating}},
    {M::kReplaceOrder,    {kScan, kAny, O::kExpired},       {kAny, kAny, O::kCreating}},
    {M::kTakePaid,        {kScan},                          {kOrder, kAny, O::kPaid}},
    // The offer, on the scan page
    {M::kOffer,           {kScan, kAny, kAny, F::kHidden},    {kAny, kAny, kAny, F::kOpening}},
    {M::kOfferOpened,     {kScan, kAny, kAny, F::kOpening},   {kAny, kAny, kAny, F::kShown}},
    {M::kCloseOffer,      {kScan, kAny, kAny, F::kShown},     {kAny, kAny, kAny, F::kClosing}},
    {M::kSwitchOffer,     {kScan, kAny, kAny, F::kClosing},   {kAny, kAny, kAny, F::kSwitching}},
    {M::kOpenQueuedOffer, {kScan, kAny, kAny, F::kSwitching}, {kAny, kAny, kAny, F::kOpening}},
    // An offer on screen hides on any page (the paid order's page too)
    {M::kHideOffer,       {kAny, kAny, kAny, F::kOpening},    {kAny, kAny, kAny, F::kHidden}},
    {M::kHideOffer,       {kAny, kAny, kAny, F::kShown},      {kAny, kAny, kAny, F::kHidden}},
    {M::kHideOffer,       {kAny, kAny, kAny, F::kClosing},    {kAny, kAny, kAny, F::kHidden}},
    {M::kHideOffer,       {kAny, kAny, kAny, F::kSwitching},  {kAny, kAny, kAny, F::kHidden}},
    // Back home from anywhere
    {M::kReturnHome,      {},                               {kHome, S::kIdle, O::kNone, F::kHidden}},
};
// clang-format on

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
      EXPECT_EQ(PhasesOf(*to), To(*legal, p));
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
