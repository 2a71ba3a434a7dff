// The steps the purchase is made of, one row each: where the purchase stands before, the step,
// and what it leaves behind (the page, the order on screen and its code, the orders watched, the
// requests started). Each row starts from the flow fixture's scan page of order W1, its code
// shown and valid, unless it says otherwise.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "purchase/page_flow.h"
#include "session/purchase_paths.h"

namespace flow_test {
namespace {

struct StepRow {
  const char* name;
  std::function<void(FlowTest&, SessionState&)> arrange;  // after reaching W1's scan page
  std::function<void(UiContext&, Tick)> step;
  Page page;
  const char* order_no;
  bool creating;          // a new order is on its way
  bool paid;
  bool code_running;      // a shown code's lifetime runs (qr_shown_at set)
  bool expired;
  bool matrix_kept;       // the QR matrix on screen is still there
  std::vector<std::string> watched;
  int creations;          // create_order requests the step made
  const char* channel;    // ... with this channel and discount level ("" when none)
  const char* level;
  int details;            // order_info requests the step made
};

void Nothing(FlowTest&, SessionState&) {}

void ExpireTheCode(FlowTest&, SessionState& s) {
  // As StepQrExpiry leaves it once the lifetime has passed.
  ReachPurchase(s, Page::kScan, OrderPhase::kExpired);
}

std::string NameOf(const testing::TestParamInfo<StepRow>& info) { return info.param.name; }

void PrintTo(const StepRow& row, std::ostream* out) { *out << row.name; }

const StepRow kSteps[] = {
    {"EnterScanPageFromAHomePageOpeningIt",
     [](FlowTest&, SessionState& s) {
       ResetToHome(s, [] {});
       ReachSubmit(s, SubmitState::kOpeningScan);
       s.pending_channel = "alipay";
     },
     [](UiContext& ui, Tick) { EnterScanPage(ui); }, Page::kScan, "", true, false, false, false, false, {}, 1,
     "wechat", "0", 0},
    {"ReplaceOrderForAChannelSwitchWatchesTheOldOne", [](FlowTest&, SessionState& s) { s.pay_channel = "alipay"; },
     [](UiContext& ui, Tick) { ReplaceOrder(ui, OrderReplacement::kChannelSwitch); }, Page::kScan, "", true,
     false, false, false, false, {"W1"}, 1, "alipay", "0", 0},
    {"ReplaceOrderForAnAcceptedDiscountWatchesTheOldOne",
     [](FlowTest&, SessionState& s) { s.order_discount_level = 2; },
     [](UiContext& ui, Tick) { ReplaceOrder(ui, OrderReplacement::kAcceptedDiscount); }, Page::kScan, "", true,
     false, false, false, false, {"W1"}, 1, "wechat", "2", 0},
    {"ReplaceOrderForAnExpiredCodeKeepsItsNumberAndDoesNotWatchIt", ExpireTheCode,
     [](UiContext& ui, Tick) { ReplaceOrder(ui, OrderReplacement::kExpiredCodeRefresh); }, Page::kScan, "W1", true,
     false, false, false, false, {}, 1, "wechat", "0", 0},
    {"SelectPayChannelReplacesTheOrder", Nothing,
     [](UiContext& ui, Tick now) { SelectPayChannel(ui, "alipay", now + kRefreshDebounceMs); }, Page::kScan, "",
     true, false, false, false, false, {"W1"}, 1, "alipay", "0", 0},
    {"SelectPayChannelOfTheChannelShownDoesNothing", Nothing,
     [](UiContext& ui, Tick now) { SelectPayChannel(ui, "wechat", now + kRefreshDebounceMs); }, Page::kScan, "W1",
     false, false, true, false, true, {}, 0, "", "", 0},
    {"RefreshExpiredCodeReplacesTheOrder", ExpireTheCode,
     [](UiContext& ui, Tick now) { RefreshExpiredCode(ui, now + kRefreshDebounceMs); }, Page::kScan, "W1", true,
     false, false, false, false, {}, 1, "wechat", "0", 0},
    {"RefreshExpiredCodeOfAValidCodeDoesNothing", Nothing,
     [](UiContext& ui, Tick now) { RefreshExpiredCode(ui, now + kRefreshDebounceMs); }, Page::kScan, "W1", false,
     false, true, false, true, {}, 0, "", "", 0},
    {"TakePaidOrderOfAReplacedOrderShowsItsPage",
     [](FlowTest&, SessionState& s) {
       s.watched_orders.push_back(WatchedOrder{"W0", s.phone, s.qr_shown_at, s.qr_lifetime_ms, 0});
       s.pending_channel = "alipay";
     },
     [](UiContext& ui, Tick) { TakePaidOrder(ui, "W0"); }, Page::kOrder, "W0", false, true, true, false, false, {},
     0, "", "", 1},
    {"ReturnToHomeWatchesTheOrderLeftAndKeepsTheMatrix", Nothing, [](UiContext& ui, Tick) { ReturnToHome(ui); },
     Page::kHome, "", false, false, false, false, true, {"W1"}, 0, "", "", 0},
};

class UiPurchaseSteps : public FlowTest, public testing::WithParamInterface<StepRow> {};

TEST_P(UiPurchaseSteps, LeaveThePurchaseWhereTheySay) {
  const StepRow& row = GetParam();
  ReachScanPage("W1");
  Reply("create_order", CreatedReply("N2"));
  Reply("order_info", OrderInfoReply("http://dl.test/w1"));
  ASSERT_NE(session.qr_shown_at, 0u);
  ASSERT_FALSE(session.qr_matrix.empty());
  row.arrange(*this, session);
  const int creations = Count("create_order");
  const int details = Count("order_info");

  row.step(ui, clock_now);

  EXPECT_EQ(session.page(), row.page);
  EXPECT_EQ(session.order_no, row.order_no);
  EXPECT_EQ(session.order_creating(), row.creating);
  EXPECT_EQ(session.paid(), row.paid);
  EXPECT_EQ(session.qr_shown_at != 0, row.code_running);
  EXPECT_EQ(session.qr_expired(), row.expired);
  EXPECT_EQ(!session.qr_matrix.empty(), row.matrix_kept);
  EXPECT_EQ(session.pending_channel, "");
  std::vector<std::string> watched;
  for (const WatchedOrder& w : session.watched_orders) watched.push_back(w.order_no);
  EXPECT_EQ(watched, row.watched);
  EXPECT_EQ(Count("create_order") - creations, row.creations);
  if (row.creations > 0) {
    EXPECT_EQ(LastParam("create_order", "pay_channel"), row.channel);
    EXPECT_EQ(LastParam("create_order", "discount_level"), row.level);
    EXPECT_EQ(LastParam("create_order", "phone"), "13800138000");
  }
  EXPECT_EQ(Count("order_info") - details, row.details);
  if (row.details > 0) {
    EXPECT_EQ(LastParam("order_info", "order_no"), row.order_no);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, UiPurchaseSteps, testing::ValuesIn(kSteps), NameOf);

}  // namespace
}  // namespace flow_test
