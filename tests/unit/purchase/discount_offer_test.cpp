#include "purchase/discount_offer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "frame/page_rules.h"
#include "gfx/colors.h"
#include "purchase/keyboard.h"
#include "purchase/tick.h"
#include "purchase/toast.h"
#include "session/purchase_paths.h"
#include "widgets/text_input.h"

namespace {

using flow_test::CreatedReply;
using flow_test::FlowTest;

DiscountModal Modal(const std::string& id) {
  DiscountModal modal;
  modal.id = id;
  modal.primary_button.text = "OK";
  modal.secondary_button.text = "No";
  return modal;
}

// The page as the flow leaves it, or the page of an order paid here.
void ReachPageOf(SessionState& s, Page page, bool paid) {
  if (paid) {
    ReachPurchase(s, page, OrderPhase::kPaid);
  } else {
    ReachPage(s, page);
  }
}

// A bare session on the scan page with both modals defined.
SessionState& ScanSession(SessionState& s, const std::string& price, double first, double second) {
  ReachPage(s, Page::kScan);
  s.selected_version_price = price;
  s.config.discount_amount_1 = first;
  s.config.discount_amount_2 = second;
  s.layout.scan.modals[kFirstDiscountModalId] = Modal(kFirstDiscountModalId);
  s.layout.scan.modals[kSecondDiscountModalId] = Modal(kSecondDiscountModalId);
  return s;
}

TEST(UiPrepareDiscountModal, PricesOfBothLevels) {
  const struct {
    const char* name;
    const char* price;
    double first, second;
    int32_t level;
    bool ok;
    double original, discounted, off;
    const char* id;
  } cases[] = {
      {"first offer", "99.00", 30, 0, 1, true, 99, 69, 30, "first_discount_modal"},
      {"first offer down to the floor", "20.00", 25, 0, 1, true, 20, 0.01, 25, "first_discount_modal"},
      {"second offer names the price", "99.00", 0, 59, 2, true, 99, 59, 40, "second_discount_modal"},
      {"second offer above the price", "99.00", 0, 120, 2, true, 99, 120, 0, "second_discount_modal"},
      {"price with text around it", " 19.9元", 10, 0, 1, true, 19.9, 9.9, 10, "first_discount_modal"},
      {"no first amount", "99.00", 0, 59, 1, false, 0, 0, 0, ""},
      {"no second amount", "99.00", 30, 0, 2, false, 0, 0, 0, ""},
      {"negative amount", "99.00", -5, 0, 1, false, 0, 0, 0, ""},
      {"no price", "", 30, 59, 1, false, 0, 0, 0, ""},
      {"zero price", "0.00", 30, 59, 1, false, 0, 0, 0, ""},
      {"negative price", "-9", 30, 59, 2, false, 0, 0, 0, ""},
      {"not a price", "free", 30, 59, 1, false, 0, 0, 0, ""},
      {"level 0", "99.00", 30, 59, 0, false, 0, 0, 0, ""},
      {"level 3", "99.00", 30, 59, 3, false, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SessionState s;
    ScanSession(s, c.price, c.first, c.second);
    EXPECT_EQ(PrepareDiscountModal(s, c.level), c.ok) << c.name;
    EXPECT_NEAR(s.original_price, c.original, 1e-9) << c.name;
    EXPECT_NEAR(s.new_price, c.discounted, 1e-9) << c.name;
    EXPECT_NEAR(s.discount_amount, c.off, 1e-9) << c.name;
    EXPECT_EQ(s.active_modal_id, c.id) << c.name;
    EXPECT_EQ(s.offered_level, c.ok ? c.level : 0) << c.name;
  }
}

// A modal that cannot be drawn would hold the window open with nothing to click.
TEST(UiPrepareDiscountModal, NeedsAnEnabledDefinitionOnTheScanPage) {
  SessionState s;
  ScanSession(s, "99.00", 30, 59);
  s.layout.scan.modals.erase(kFirstDiscountModalId);
  s.layout.scan.modals[kSecondDiscountModalId].enabled = 0;
  s.layout.home.modals[kFirstDiscountModalId] = Modal(kFirstDiscountModalId);  // not the scan page's
  EXPECT_FALSE(PrepareDiscountModal(s, 1));
  EXPECT_FALSE(PrepareDiscountModal(s, 2));
  EXPECT_EQ(s.offered_level, 0);
  EXPECT_TRUE(s.active_modal_id.empty());
}

TEST(UiTryOfferDiscount, WhenAndWhichLevel) {
  const struct {
    const char* name;
    Page page;
    bool paid;
    int32_t offered_before;
    double first, second;
    bool offered;
    int32_t level;
  } cases[] = {
      {"first request: level 1", Page::kScan, false, 0, 10, 14.9, true, 1},
      {"only the second amount: level 2 at once", Page::kScan, false, 0, 0, 14.9, true, 2},
      {"after an offer: level 2", Page::kScan, false, 1, 10, 14.9, true, 2},
      {"after an offer, no second amount: level 1 again", Page::kScan, false, 1, 10, 0, true, 1},
      {"after the second offer: level 2 again", Page::kScan, false, 2, 10, 14.9, true, 2},
      {"no amounts", Page::kScan, false, 0, 0, 0, false, 0},
      {"home page", Page::kHome, false, 0, 10, 14.9, false, 0},
      {"order page", Page::kOrder, false, 0, 10, 14.9, false, 0},
      {"paid", Page::kOrder, true, 0, 10, 14.9, false, 0},
  };
  for (const auto& c : cases) {
    SessionState s;
    ScanSession(s, "99.00", c.first, c.second);
    ReachPageOf(s, c.page, c.paid);
    s.offered_level = c.offered_before;
    EXPECT_EQ(TryOfferDiscount(s, 7000), c.offered) << c.name;
    EXPECT_EQ(s.modal_visible(), c.offered) << c.name;
    EXPECT_EQ(s.modal_phase(), c.offered ? ModalPhase::kOpening : ModalPhase::kHidden) << c.name;
    if (c.offered) {
      EXPECT_EQ(s.offered_level, c.level) << c.name;
      EXPECT_EQ(s.modal_phase_since, 7000u) << c.name;
    }
  }
}

TEST(UiTryOfferDiscount, AModalOnScreenSwallowsTheRequestAsItIs) {
  for (ModalPhase phase :
       {ModalPhase::kOpening, ModalPhase::kShown, ModalPhase::kClosing, ModalPhase::kSwitching}) {
    SessionState s;
    ScanSession(s, "99.00", 10, 14.9);
    ReachPurchase(s, Page::kScan, OrderPhase::kNone, phase);
    s.modal_phase_since = 100;
    EXPECT_TRUE(TryOfferDiscount(s, 7000));
    EXPECT_EQ(s.modal_phase(), phase);
    EXPECT_EQ(s.modal_phase_since, 100u);
    EXPECT_EQ(s.offered_level, 0);
  }
}

TEST(UiQueueDiscountModal, OnlyALevelWithAnAmount) {
  const struct {
    int32_t level;
    double first, second;
    bool ok;
  } cases[] = {{1, 10, 0, true},    {2, 0, 14.9, true},   {2, 10, 0, false},
               {1, 0, 14.9, false}, {0, 10, 14.9, false}, {3, 10, 14.9, false}};
  for (const auto& c : cases) {
    SessionState s;
    ScanSession(s, "99.00", c.first, c.second);
    ReachPurchase(s, Page::kScan, OrderPhase::kNone, ModalPhase::kShown);
    EXPECT_EQ(QueueDiscountModal(s, c.level, 500), c.ok) << c.level;
    EXPECT_EQ(s.modal_phase(), c.ok ? ModalPhase::kClosing : ModalPhase::kShown) << c.level;
    EXPECT_EQ(s.next_modal_level, c.ok ? c.level : 0) << c.level;
    EXPECT_EQ(s.next_modal_id, !c.ok ? "" : c.level == 1 ? "first_discount_modal" : "second_discount_modal");
  }
}

// The purchase of the flow fixture (version "Basic" at 19.90) on its scan page, with both
// offers configured and defined.
class UiDiscountFlow : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    session.config.discount_amount_1 = 10;
    session.config.discount_amount_2 = 14.9;
    session.layout.scan.modals[kFirstDiscountModalId] = Modal(kFirstDiscountModalId);
    DiscountModal second = Modal(kSecondDiscountModalId);
    second.close_x_button.enabled = 1;
    session.layout.scan.modals[kSecondDiscountModalId] = second;
    ReachScanPage("A1");
  }

  DiscountModal& Definition(const char* id) { return session.layout.scan.modals[id]; }

  CloseRequestDecision CloseBy(CloseRequestPath path) { return RequestClose(session, path, clock_now); }

  // A close request on the scan page, then the opening's 150 ms.
  void OpenOffer() {
    ASSERT_EQ(CloseBy(CloseRequestPath::kSysCommand), CloseRequestDecision::kOffer);
    RunUntil(clock_now + kModalOpeningMs);
    ASSERT_EQ(session.modal_phase(), ModalPhase::kShown);
  }

  bool WindowDestroyed() const {
    return desktop.destroyed_windows == std::vector<void*>{session.main_window};
  }
};

TEST_F(UiDiscountFlow, AcceptingRecreatesTheOrderAtTheFirstLevel) {
  EXPECT_EQ(CloseBy(CloseRequestPath::kSysCommand), CloseRequestDecision::kOffer);
  EXPECT_EQ(session.active_modal_id, "first_discount_modal");
  EXPECT_NEAR(session.new_price, 9.9, 1e-9);

  // While it opens, a click on the accepting button does nothing.
  const Tick opened = clock_now;
  TickAt(opened + 100);
  ClickOn(ClickAction::kModalAccept);
  EXPECT_EQ(Count("create_order"), 1);
  TickAt(opened + 149);
  EXPECT_EQ(session.modal_phase(), ModalPhase::kOpening);
  TickAt(opened + 150);
  EXPECT_EQ(session.modal_phase(), ModalPhase::kShown);

  Reply("create_order", CreatedReply("D1"));
  ClickOn(ClickAction::kModalAccept);
  EXPECT_EQ(Count("create_order"), 2);
  EXPECT_EQ(LastParam("create_order", "discount_level"), "1");
  EXPECT_EQ(session.order_discount_level, 1);
  EXPECT_EQ(session.modal_phase(), ModalPhase::kClosing);
  EXPECT_TRUE(session.qr_matrix.empty());  // the old order's code is gone at once

  const Tick accepted = clock_now;
  TickAt(accepted + 16);  // the creation ran inline: the new order is taken over
  EXPECT_EQ(session.order_no, "D1");
  ClickOn(ClickAction::kModalReject);  // closing: clicks do nothing
  EXPECT_EQ(session.modal_phase(), ModalPhase::kClosing);
  TickAt(accepted + 150);
  EXPECT_EQ(session.modal_phase(), ModalPhase::kHidden);
  EXPECT_FALSE(session.modal_visible());
  EXPECT_TRUE(desktop.destroyed_windows.empty());
  EXPECT_EQ(ScanPriceText(session), "9.90");
}

// The discounted order D1 replaces A1, whose code the buyer may have scanned already: A1 stays
// watched, and its payment shows A1's order page.
TEST_F(UiDiscountFlow, OrderReplacedByAnAcceptedDiscountIsStillWatched) {
  Reply("check_pay", flow_test::PayReply(0));
  OpenOffer();
  Reply("create_order", CreatedReply("D1"));
  ClickOn(ClickAction::kModalAccept);
  RunUntil(clock_now + 3000);
  ASSERT_EQ(session.order_no, "D1");
  ASSERT_EQ(session.page(), Page::kScan);
  ReplyAbout("check_pay", "A1", flow_test::PayReply(1));
  Reply("order_info", flow_test::OrderInfoReply("http://dl.test/a1"));
  RunUntil(clock_now + 3000);
  EXPECT_EQ(session.page(), Page::kOrder);
  EXPECT_EQ(session.order_no, "A1");
  EXPECT_EQ(LastParam("order_info", "order_no"), "A1");
}

TEST_F(UiDiscountFlow, AcceptingOrdersTheButtonsOwnLevel) {
  Definition(kFirstDiscountModalId).primary_button.discount_level = 2;
  OpenOffer();
  Reply("create_order", CreatedReply("D2"));
  ClickOn(ClickAction::kModalAccept);
  EXPECT_EQ(LastParam("create_order", "discount_level"), "2");
}

TEST_F(UiDiscountFlow, AcceptWhileAnOrderIsBeingCreatedWaits) {
  OpenOffer();
  ReachPurchase(session, Page::kScan, OrderPhase::kCreating, ModalPhase::kShown);
  ClickOn(ClickAction::kModalAccept);
  EXPECT_EQ(Count("create_order"), 1);
  EXPECT_EQ(session.modal_phase(), ModalPhase::kShown);
  EXPECT_EQ(session.order_discount_level, 0);
}

// Rejecting with the default actions closes the first offer and opens the second 150 + 80 ms
// later; rejecting the second shows the second again; only its close mark ends the program.
TEST_F(UiDiscountFlow, DefaultRejectionsLoopOnTheSecondOffer) {
  OpenOffer();
  ClickOn(ClickAction::kModalReject);
  const Tick rejected = clock_now;
  EXPECT_EQ(session.modal_phase(), ModalPhase::kClosing);
  TickAt(rejected + 149);
  EXPECT_EQ(session.modal_phase(), ModalPhase::kClosing);
  TickAt(rejected + 150);
  EXPECT_EQ(session.modal_phase(), ModalPhase::kSwitching);
  EXPECT_TRUE(session.modal_visible());
  TickAt(rejected + 229);
  EXPECT_EQ(session.modal_phase(), ModalPhase::kSwitching);
  TickAt(rejected + 230);
  EXPECT_EQ(session.modal_phase(), ModalPhase::kOpening);
  EXPECT_EQ(session.active_modal_id, "second_discount_modal");
  EXPECT_EQ(session.offered_level, 2);
  EXPECT_NEAR(session.new_price, 14.9, 1e-9);
  EXPECT_NEAR(session.discount_amount, 5, 1e-9);

  for (int round = 0; round < 2; ++round) {
    RunUntil(clock_now + kModalOpeningMs);
    ASSERT_EQ(session.modal_phase(), ModalPhase::kShown);
    ClickOn(ClickAction::kModalReject);
    // Each phase ends on the first 16 ms tick after its time: within two ticks of 230 ms.
    RunUntil(clock_now + kModalClosingMs + kModalSwitchingMs + 32);
    EXPECT_EQ(session.modal_phase(), ModalPhase::kOpening) << round;
    EXPECT_EQ(session.active_modal_id, "second_discount_modal") << round;
  }
  EXPECT_TRUE(desktop.destroyed_windows.empty());
  RunUntil(clock_now + kModalOpeningMs);
  ClickOn(ClickAction::kModalClose);
  EXPECT_TRUE(WindowDestroyed());
  EXPECT_FALSE(session.modal_visible());
  EXPECT_EQ(session.modal_phase(), ModalPhase::kHidden);
  EXPECT_EQ(Count("create_order"), 1);
}

TEST_F(UiDiscountFlow, ActionsOfTheButtonsAndTheOverlay) {
  enum class Where { kAccept, kReject, kClose, kInsideBox, kOutsideBox };
  enum class Then { kNothing, kWindowGone, kHome, kSecondOffer };
  const struct {
    const char* name;
    const char* accept;
    const char* reject;
    const char* outside;
    double second_amount;
    Where where;
    Then then;
  } cases[] = {
      {"accept: close_window", "close_window", "reject_discount", "none", 14.9, Where::kAccept,
       Then::kWindowGone},
      {"accept: back_to_home", "back_to_home", "reject_discount", "none", 14.9, Where::kAccept, Then::kHome},
      {"accept: unknown", "buy_twice", "reject_discount", "none", 14.9, Where::kAccept, Then::kNothing},
      {"accept: empty", "", "reject_discount", "none", 14.9, Where::kAccept, Then::kNothing},
      {"reject: close_window", "accept_discount", "close_window", "none", 14.9, Where::kReject,
       Then::kWindowGone},
      {"reject: unknown", "accept_discount", "close_modal", "none", 14.9, Where::kReject, Then::kNothing},
      {"reject without a next offer", "accept_discount", "reject_discount", "none", 0, Where::kReject,
       Then::kWindowGone},
      {"close mark", "accept_discount", "reject_discount", "none", 14.9, Where::kClose, Then::kWindowGone},
      {"outside: none", "accept_discount", "reject_discount", "none", 14.9, Where::kOutsideBox,
       Then::kNothing},
      {"outside: close_modal", "accept_discount", "reject_discount", "close_modal", 14.9, Where::kOutsideBox,
       Then::kWindowGone},
      {"outside: reject", "accept_discount", "reject_discount", "reject", 14.9, Where::kOutsideBox,
       Then::kSecondOffer},
      {"outside: unknown", "accept_discount", "reject_discount", "explode", 14.9, Where::kOutsideBox,
       Then::kNothing},
      {"inside the box, no button", "accept_discount", "reject_discount", "close_modal", 14.9,
       Where::kInsideBox, Then::kNothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReturnToHome(ui);
    desktop.destroyed_windows.clear();
    ReachPage(session, Page::kScan);
    session.syscommand_close_intercepted_at = 0;  // each case starts with a first close
    session.config.discount_amount_2 = c.second_amount;
    DiscountModal& first = Definition(kFirstDiscountModalId);
    first.primary_button.action = c.accept;
    first.secondary_button.action = c.reject;
    first.overlay.click_outside_action = c.outside;
    first.close_x_button.enabled = 1;
    OpenOffer();
    const int creates = Count("create_order");
    switch (c.where) {
      case Where::kAccept:
        ClickOn(ClickAction::kModalAccept);
        break;
      case Where::kReject:
        ClickOn(ClickAction::kModalReject);
        break;
      case Where::kClose:
        ClickOn(ClickAction::kModalClose);
        break;
      case Where::kInsideBox: {
        const PointF box = CentreOf(ClickAction::kModalBox);
        Click(static_cast<int32_t>(box.x), static_cast<int32_t>(box.y) - 60);  // the title line
        break;
      }
      case Where::kOutsideBox:
        Click(kBackX, kBackY);  // over the page's back button: the modal takes it
        break;
    }
    EXPECT_EQ(Count("create_order"), creates);
    EXPECT_EQ(WindowDestroyed(), c.then == Then::kWindowGone);
    EXPECT_EQ(session.page(), c.then == Then::kHome ? Page::kHome : Page::kScan);
    switch (c.then) {
      case Then::kNothing:
        EXPECT_EQ(session.modal_phase(), ModalPhase::kShown);
        EXPECT_TRUE(session.modal_visible());
        break;
      case Then::kSecondOffer:
        EXPECT_EQ(session.modal_phase(), ModalPhase::kClosing);
        EXPECT_EQ(session.next_modal_id, "second_discount_modal");
        break;
      case Then::kWindowGone:
      case Then::kHome:
        EXPECT_EQ(session.modal_phase(), ModalPhase::kHidden);
        EXPECT_FALSE(session.modal_visible());
        EXPECT_TRUE(session.active_modal_id.empty());
        break;
    }
  }
}

TEST_F(UiDiscountFlow, NoOfferOffTheScanPageOrAfterPayment) {
  const struct {
    const char* name;
    Page page;
    bool paid;
  } cases[] = {{"home", Page::kHome, false}, {"order", Page::kOrder, false}, {"paid", Page::kOrder, true}};
  for (const auto& c : cases) {
    ReachPageOf(session, c.page, c.paid);
    for (CloseRequestPath path : {CloseRequestPath::kSysCommand, CloseRequestPath::kCloseMessage}) {
      EXPECT_EQ(CloseBy(path), CloseRequestDecision::kProceed) << c.name;
    }
    EXPECT_FALSE(session.modal_visible()) << c.name;
    EXPECT_EQ(session.offered_level, 0) << c.name;
  }
}

// Alt+F4 or the close box: SC_CLOSE is intercepted by the offer; while the modal is on screen
// every request does nothing; after the offer is answered, a request within 5 s closes at once
// (the window is destroyed on the SC_CLOSE path itself, so no WM_CLOSE can offer again), and
// one after 5 s offers the second level.
TEST_F(UiDiscountFlow, CloseChainWithinAndAfterFiveSeconds) {
  for (Tick wait : {4000u, 5000u}) {
    SCOPED_TRACE(wait);
    ReturnToHome(ui);
    ReachPage(session, Page::kScan);
    session.syscommand_close_intercepted_at = 0;
    session.close_intercepted_at = 0;
    const Tick first_close = clock_now;
    OpenOffer();
    EXPECT_EQ(session.syscommand_close_intercepted_at, first_close);
    EXPECT_EQ(CloseBy(CloseRequestPath::kSysCommand), CloseRequestDecision::kIgnore);
    EXPECT_EQ(CloseBy(CloseRequestPath::kCloseMessage), CloseRequestDecision::kIgnore);
    Reply("create_order", CreatedReply("D" + std::to_string(wait)));
    ClickOn(ClickAction::kModalAccept);
    RunUntil(clock_now + kModalClosingMs);
    ASSERT_EQ(session.modal_phase(), ModalPhase::kHidden);

    RunUntil(first_close + wait);
    const CloseRequestDecision second = CloseBy(CloseRequestPath::kSysCommand);
    if (wait < kClosePassThroughMs) {
      EXPECT_EQ(second, CloseRequestDecision::kProceed);
      EXPECT_FALSE(session.modal_visible());
      EXPECT_EQ(session.syscommand_close_intercepted_at, 0u);
    } else {
      EXPECT_EQ(second, CloseRequestDecision::kOffer);
      EXPECT_EQ(session.active_modal_id, "second_discount_modal");
    }
    EXPECT_EQ(session.close_intercepted_at, 0u);  // the WM_CLOSE path kept its own stamp
  }
}

TEST_F(UiDiscountFlow, WmCloseHasTheSameRule) {
  const Tick first_close = clock_now;
  ASSERT_EQ(CloseBy(CloseRequestPath::kCloseMessage), CloseRequestDecision::kOffer);
  EXPECT_EQ(session.close_intercepted_at, first_close);
  RunUntil(first_close + kModalOpeningMs);
  ClickOn(ClickAction::kModalReject);
  RunUntil(clock_now + kModalClosingMs + kModalSwitchingMs + kModalOpeningMs + 32);
  ClickOn(ClickAction::kModalClose);
  EXPECT_TRUE(WindowDestroyed());
}

// The buyer can still scan the code under the layer: a payment takes the order page, and the
// modal, which has nothing to do there and would take every click, goes with the scan page.
TEST_F(UiDiscountFlow, PaymentWhileTheOfferIsShownLeavesNoModal) {
  OpenOffer();
  Reply("check_pay", flow_test::PayReply(1));
  Reply("order_info", flow_test::OrderInfoReply("https://dl.example.com/a"));
  RunUntil(clock_now + kPayPollPeriodMs + 32);
  ASSERT_EQ(session.page(), Page::kOrder);
  EXPECT_FALSE(session.modal_visible());
  EXPECT_EQ(session.modal_phase(), ModalPhase::kHidden);
  EXPECT_EQ(CloseBy(CloseRequestPath::kSysCommand), CloseRequestDecision::kProceed);
}

// Wherever the accepting button takes a click, it is drawn hovered, its last column and row
// included; one step beyond, neither.
TEST_F(UiDiscountFlow, TheButtonLooksHoveredExactlyWhereItTakesTheClick) {
  OpenOffer();
  DrawFrame();
  RectF accept;
  for (const ClickTarget& target : context.hits.targets) {
    if (target.action == ClickAction::kModalAccept) accept = target.rect;
  }
  ASSERT_LT(accept.left, accept.right);
  const int32_t left = static_cast<int32_t>(std::ceil(accept.left));
  const int32_t top = static_cast<int32_t>(std::ceil(accept.top));
  const int32_t right = static_cast<int32_t>(std::floor(accept.right));
  const int32_t bottom = static_cast<int32_t>(std::floor(accept.bottom));
  const Color hover = ParseColor(Definition(kFirstDiscountModalId).primary_button.bg_color_hover);
  const struct {
    int32_t x, y;
    bool on;
  } points[] = {{left, top, true},       {right, top, true},      {left, bottom, true},
                {right, bottom, true},   {right + 1, top, false}, {left, bottom + 1, false},
                {left - 1, top, false},  {right, top - 1, false}};
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    DrawFrame(PointF{static_cast<float>(p.x), static_cast<float>(p.y)});
    bool hovered = false;
    for (const DrawCommand& command : surface.CommandsOfKind(DrawKind::kFillRoundedRect)) {
      if (command.rect == accept) hovered = command.color == hover;
    }
    EXPECT_EQ(hovered, p.on);
    EXPECT_EQ(TopmostAt(context.hits, p.x, p.y, {ClickAction::kModalAccept}) != nullptr, p.on);
  }

  // The click on the last column and row accepts.
  Reply("create_order", CreatedReply("D1"));
  DrawFrame(PointF{static_cast<float>(right), static_cast<float>(bottom)});
  ClickWithoutFrame(right, bottom);
  EXPECT_EQ(Count("create_order"), 2);
  EXPECT_EQ(session.modal_phase(), ModalPhase::kClosing);
}

// The modal lies over the page's blocks and under the toast message, and while it is on screen
// the page's own targets take no click.
TEST_F(UiDiscountFlow, DrawnOverThePageAndUnderTheToast) {
  OpenOffer();
  ShowToast(session, "hello", clock_now);
  DrawFrame();
  const std::vector<DrawCommand>& commands = surface.commands();
  size_t layer = commands.size(), toast = commands.size(), label = commands.size();
  for (size_t i = 0; i < commands.size(); ++i) {
    if (commands[i].kind == DrawKind::kFillRect && commands[i].rect == RectF{0, 0, 884, 561}) layer = i;
    if (commands[i].kind == DrawKind::kText && commands[i].text == "hello") toast = i;
    if (commands[i].kind == DrawKind::kText && commands[i].text == "OK") label = i;
  }
  ASSERT_LT(layer, commands.size());
  EXPECT_LT(layer, label);
  EXPECT_LT(label, toast);
  ASSERT_LT(toast, commands.size());
  // The back button lies under the layer: its click is the modal's, and "none" does nothing.
  ClickWithoutFrame(kBackX + 5, kBackY + 5);
  EXPECT_EQ(session.page(), Page::kScan);
}

// An offer takes the focus as it shows, on its first button, and the keys reach its buttons
// alone: Tab moves among them, Enter presses the focused one, Escape declines.
TEST_F(UiDiscountFlow, KeysReachTheOfferAlone) {
  FocusInput(widgets, "phone");
  OpenOffer();
  DrawFrame();
  EXPECT_EQ(widgets.focused_input, "");
  EXPECT_EQ(widgets.focused_target.action, ClickAction::kModalAccept);
  std::vector<ClickAction> reached;
  for (int i = 0; i < 3; ++i) {
    HandleKey(ui, kKeyTab, false, false, clock_now);
    DrawFrame();
    ASSERT_TRUE(widgets.focused_target.set);
    reached.push_back(widgets.focused_target.action);
  }
  EXPECT_EQ(reached, (std::vector<ClickAction>{ClickAction::kModalReject, ClickAction::kModalAccept,
                                               ClickAction::kModalReject}));

  // Escape declines: the first offer closes and the second opens.
  HandleKey(ui, kKeyEscape, false, false, clock_now);
  EXPECT_EQ(session.modal_phase(), ModalPhase::kClosing);
  RunUntil(clock_now + kModalClosingMs + kModalSwitchingMs + kModalOpeningMs + 48);
  EXPECT_EQ(session.active_modal_id, "second_discount_modal");
  EXPECT_EQ(session.modal_phase(), ModalPhase::kShown);

  // Enter on the focused accepting button accepts, as its click does. The focus stayed on the
  // declining button that Escape pressed; the second offer has a close mark after it.
  DrawFrame();
  reached.clear();
  for (int i = 0; i < 2; ++i) {
    HandleKey(ui, kKeyTab, false, false, clock_now);
    DrawFrame();
    reached.push_back(widgets.focused_target.action);
  }
  ASSERT_EQ(reached, (std::vector<ClickAction>{ClickAction::kModalClose, ClickAction::kModalAccept}));
  HandleKey(ui, kKeyReturn, false, false, clock_now);
  EXPECT_EQ(session.modal_phase(), ModalPhase::kClosing);
  EXPECT_EQ(Count("create_order"), 2);
}

}  // namespace
