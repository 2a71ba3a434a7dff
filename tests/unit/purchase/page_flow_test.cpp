#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "flow_fixture.h"
#include "purchase/page_flow.h"
#include "session/purchase_paths.h"

namespace flow_test {
namespace {

using UiPageFlow = FlowTest;

// --- Submit and lookup ---

TEST_F(UiPageFlow, ExistingOrderOpensOrderPageAfterTheAnimation) {
  Reply("check_order", LookupReply(true, "A100"));
  Reply("order_info", OrderInfoReply("http://dl.test/a"));
  Submit("13800138000");
  const Tick start = clock_now;
  ASSERT_EQ(session.submit_state(), SubmitState::kLookingUp);
  EXPECT_EQ(session.lookup_progress_ms, 2000u);
  EXPECT_EQ(LastParam("check_order", "phone"), "13800138000");

  // Default 2 s loading phase: 1 s of animation, so not before 1000 ms.
  RunUntil(start + 999);
  EXPECT_EQ(session.page(), Page::kHome);
  EXPECT_EQ(session.submit_state(), SubmitState::kLookingUp);
  EXPECT_LE(session.lookup_progress, 90.0f);
  EXPECT_EQ(Count("order_info"), 0);

  TickAt(start + 1000);
  EXPECT_EQ(session.page(), Page::kOrder);
  EXPECT_EQ(session.submit_state(), SubmitState::kIdle);
  EXPECT_EQ(session.order_no, "A100");
  EXPECT_FLOAT_EQ(session.lookup_progress, 100.0f);
  EXPECT_EQ(Count("order_info"), 1);
  EXPECT_EQ(LastParam("order_info", "order_no"), "A100");
  EXPECT_EQ(LastParam("order_info", "phone"), "13800138000");
  EXPECT_EQ(Count("create_order"), 0);
}

TEST_F(UiPageFlow, ProgressEasesTowardsNinety) {
  hold_tasks = true;  // the lookup stays unanswered
  Submit("13800138000");
  const Tick start = clock_now;
  TickAt(start + 500);  // half of the 1000 ms animation: (1 - 0.5^3) x 90
  EXPECT_FLOAT_EQ(session.lookup_progress, 78.75f);
  TickAt(start + 250);  // a tick that reads an earlier time never moves the bar back
  EXPECT_FLOAT_EQ(session.lookup_progress, 78.75f);
  TickAt(start + 6000);
  EXPECT_FLOAT_EQ(session.lookup_progress, 90.0f);
  EXPECT_EQ(session.submit_state(), SubmitState::kLookingUp);
}

TEST_F(UiPageFlow, AnimationLengthFromTheLoadingPhase) {
  const struct {
    uint32_t phase_ms;
    uint32_t animation_ms;
  } cases[] = {{0, 0}, {1000, 0}, {1001, 1}, {2000, 1000}, {8000, 7000}, {9000, 7000}};
  for (const auto& c : cases) EXPECT_EQ(LookupAnimationMs(c.phase_ms), c.animation_ms) << c.phase_ms;
}

TEST_F(UiPageFlow, ZeroDurationJumpsToNinetyAtOnce) {
  UseDefaultLayout(0);
  hold_tasks = true;
  Submit("13800138000");
  EXPECT_EQ(session.lookup_progress_ms, 0u);
  TickAt(clock_now + 16);
  EXPECT_FLOAT_EQ(session.lookup_progress, 90.0f);
}

TEST_F(UiPageFlow, NoOrderFoundOpensScanPageAfterTheScanDelay) {
  Reply("check_order", LookupReply(false));
  Reply("create_order", CreatedReply("N1"));
  Submit("13800138000");
  const Tick start = clock_now;
  RunUntil(start + 999);
  // The answer is in, but the animation runs its length.
  EXPECT_EQ(session.submit_state(), SubmitState::kLookingUp);

  TickAt(start + 1000);
  EXPECT_EQ(session.submit_state(), SubmitState::kOpeningScan);
  EXPECT_FLOAT_EQ(session.lookup_progress, 100.0f);
  RunUntil(start + 1999);
  EXPECT_EQ(session.page(), Page::kHome);
  EXPECT_EQ(Count("create_order"), 0);

  hold_tasks = true;
  TickAt(start + 2000);
  EXPECT_EQ(session.page(), Page::kScan);
  EXPECT_EQ(session.submit_state(), SubmitState::kIdle);
  EXPECT_TRUE(session.order_creating());
  ASSERT_EQ(held.size(), 1u);
  RunHeldTasks();
  ASSERT_EQ(Count("create_order"), 1);
  EXPECT_EQ(LastParam("create_order", "phone"), "13800138000");
  EXPECT_EQ(LastParam("create_order", "pay_channel"), "wechat");
  EXPECT_EQ(LastParam("create_order", "version_id"), "11");
  EXPECT_EQ(LastParam("create_order", "discount_level"), "0");
  TickAt(start + 2016);
  EXPECT_FALSE(session.order_creating());
  EXPECT_EQ(session.order_no, "N1");
}

TEST_F(UiPageFlow, LateLookupAnswerOpensScanPageOneSecondAfterIt) {
  UseDefaultLayout(1);  // no animation: only the answer decides
  hold_tasks = true;
  Reply("check_order", LookupReply(false));
  Submit("13800138000");
  const Tick start = clock_now;
  RunUntil(start + 3000);
  EXPECT_EQ(session.submit_state(), SubmitState::kLookingUp);
  RunHeldTasks();
  TickAt(start + 3016);
  EXPECT_EQ(session.submit_state(), SubmitState::kOpeningScan);
  TickAt(start + 4015);
  EXPECT_EQ(session.page(), Page::kHome);
  TickAt(start + 4016);
  EXPECT_EQ(session.page(), Page::kScan);
}

TEST_F(UiPageFlow, UnansweredLookupGivesUpAfterSevenSeconds) {
  hold_tasks = true;
  Submit("13800138000");
  const Tick start = clock_now;
  RunUntil(start + 6999);
  EXPECT_EQ(session.submit_state(), SubmitState::kLookingUp);
  TickAt(start + 7000);
  EXPECT_EQ(session.submit_state(), SubmitState::kOpeningScan);
  EXPECT_FLOAT_EQ(session.lookup_progress, 100.0f);

  // The answer comes now, and says an order exists: too late, it is not looked at.
  Reply("check_order", LookupReply(true, "A1"));
  RunHeldTasks();
  TickAt(start + 7016);
  EXPECT_EQ(session.page(), Page::kHome);
  EXPECT_EQ(session.submit_state(), SubmitState::kOpeningScan);
  TickAt(start + 8000);
  EXPECT_EQ(session.page(), Page::kScan);
  EXPECT_EQ(session.order_no, "");
  EXPECT_EQ(Count("order_info"), 0);
}

TEST_F(UiPageFlow, FoundWithoutOrderNumberContinuesAsNoOrder) {
  Reply("check_order", R"({"code":0,"data":{"exists":true}})");
  Reply("create_order", CreatedReply("N2"));
  Submit("13800138000");
  const Tick start = clock_now;
  TickAt(start + 1000);
  EXPECT_EQ(session.page(), Page::kHome);
  EXPECT_EQ(session.submit_state(), SubmitState::kOpeningScan);
  TickAt(start + 2000);
  EXPECT_EQ(session.page(), Page::kScan);
  EXPECT_EQ(Count("create_order"), 1);
}

TEST_F(UiPageFlow, ErrorStateShowsForItsDisplayTime) {
  Submit("12345");
  const Tick start = clock_now;
  ASSERT_EQ(session.submit_state(), SubmitState::kShowingError);
  RunUntil(start + 1499);
  EXPECT_EQ(session.submit_state(), SubmitState::kShowingError);
  TickAt(start + 1500);
  EXPECT_EQ(session.submit_state(), SubmitState::kIdle);
}

// --- Scan page: taking over the created order, QR lifetime ---

TEST_F(UiPageFlow, CreatedOrderBecomesCurrent) {
  session.config.qr_expire_wechat_s = 90;
  ReachScanPage("N1");
  EXPECT_FALSE(session.order_creating());
  EXPECT_EQ(session.qrcode_url, "weixin://pay/N1");
  EXPECT_EQ(session.qr_matrix_size, 2);
  EXPECT_EQ(session.qr_matrix, "1001");
  EXPECT_EQ(session.qr_shown_at, clock_now);
  EXPECT_EQ(session.qr_lifetime_ms, 90000u);
  EXPECT_FALSE(shop.create.Peek());
  // A matrix came: no picture is fetched.
  for (const HttpExchange& exchange : transport.Exchanges()) EXPECT_EQ(exchange.post, true) << exchange.url;
}

TEST_F(UiPageFlow, OrderWithoutMatrixFetchesThePicture) {
  Reply("check_order", LookupReply(false));
  Reply("create_order", CreatedReply("N5", /*with_matrix=*/false));
  Submit("13800138000");
  const Tick start = clock_now;
  TickAt(start + 1000);
  TickAt(start + 2000);
  EXPECT_EQ(session.order_no, "N5");
  EXPECT_EQ(session.qr_matrix_size, 0);
  bool fetched = false;
  for (const HttpExchange& exchange : transport.Exchanges()) {
    fetched |= !exchange.post && exchange.url == "http://shop.test/qr/N5.png";
  }
  EXPECT_TRUE(fetched);
}

TEST_F(UiPageFlow, QrLifetimePerChannel) {
  const struct {
    const char* channel;
    int32_t wechat_s;
    int32_t alipay_s;
    uint32_t lifetime_ms;
  } cases[] = {
      {"wechat", 0, 30, 120000},
      {"wechat", 45, 30, 45000},
      {"wechat", -5, 30, 120000},
      {"alipay", 45, 0, 120000},
      {"alipay", 45, 30, 30000},
      {"alipay", 45, -1, 120000},
      {"", 45, 30, 45000},                     // no channel counts as WeChat Pay
      {"wechat", 2147483647, 0, 4294967295u},  // longer than a tick can measure: the longest it can
  };
  for (const auto& c : cases) {
    ProductConfig config;
    config.qr_expire_wechat_s = c.wechat_s;
    config.qr_expire_alipay_s = c.alipay_s;
    EXPECT_EQ(QrLifetimeMs(config, c.channel), c.lifetime_ms)
        << c.channel << " " << c.wechat_s << " " << c.alipay_s;
  }
}

TEST_F(UiPageFlow, AlipayCodeWithoutConfiguredLifetimeExpiresAfter120s) {
  session.pay_channel = "alipay";
  session.config.qr_expire_alipay_s = 0;
  session.config.qr_expire_wechat_s = 30;
  hold_tasks = false;
  ReachScanPage("N1");
  Reply("check_pay", PayReply(0));
  const Tick shown = session.qr_shown_at;
  TickAt(shown + 119999);
  EXPECT_FALSE(session.qr_expired());
  TickAt(shown + 120000);
  EXPECT_TRUE(session.qr_expired());
}

TEST_F(UiPageFlow, QrExpiryAcrossTheTickWrap) {
  clock_now = 0xFFFFFF00u;
  ReachScanPage("N1");
  const Tick shown = session.qr_shown_at;
  TickAt(shown + 119999);  // wrapped past zero
  EXPECT_FALSE(session.qr_expired());
  TickAt(shown + 120000);
  EXPECT_TRUE(session.qr_expired());
}

// --- Payment polling ---

TEST_F(UiPageFlow, PollsEveryTwoSecondsUntilPaid) {
  ReachScanPage("N1");
  Reply("check_pay", PayReply(0));
  const Tick shown = clock_now;
  // The first poll ran with the take-over tick (nothing was polled before).
  EXPECT_EQ(Count("check_pay"), 1);
  const Tick first = session.last_pay_poll_at;
  EXPECT_EQ(first, shown);
  RunUntil(first + 1999);
  EXPECT_EQ(Count("check_pay"), 1);
  TickAt(first + 2000);
  EXPECT_EQ(Count("check_pay"), 2);
  EXPECT_EQ(LastParam("check_pay", "order_no"), "N1");
  EXPECT_EQ(session.page(), Page::kScan);  // status 0: not paid, polling goes on

  Reply("check_pay", PayReply(2));  // any status but 1 is "not paid yet"
  TickAt(first + 4000);
  TickAt(first + 4016);
  EXPECT_EQ(session.page(), Page::kScan);

  Reply("check_pay", PayReply(1));
  Reply("order_info", OrderInfoReply("http://dl.test/n1"));
  TickAt(first + 6000);  // the check runs; its status is taken over on the next tick
  TickAt(first + 6016);
  EXPECT_TRUE(session.paid());
  EXPECT_EQ(session.page(), Page::kOrder);
  EXPECT_EQ(Count("order_info"), 1);
  EXPECT_EQ(LastParam("order_info", "order_no"), "N1");
  const int polls = Count("check_pay");
  RunUntil(first + 12000);
  EXPECT_EQ(Count("check_pay"), polls);  // the order page does not poll
}

TEST_F(UiPageFlow, ExpiredCodeIsNotPolledButAStatusInFlightIsTaken) {
  ReachScanPage("N1");
  hold_tasks = true;
  Reply("check_pay", PayReply(1));
  Reply("order_info", OrderInfoReply("http://dl.test/n1"));
  const Tick shown = session.qr_shown_at;
  TickAt(shown + 118000);  // a check starts and stays in flight
  ASSERT_EQ(held.size(), 1u);
  TickAt(shown + 120000);
  EXPECT_TRUE(session.qr_expired());
  RunHeldTasks();  // the answer arrives after the expiry
  TickAt(shown + 120016);
  EXPECT_EQ(session.page(), Page::kOrder);
  EXPECT_TRUE(session.paid());

  // And an expired code with no status in flight starts no check.
  SessionState& s = session;
  ReachPurchase(s, Page::kScan, OrderPhase::kExpired);
  held.clear();
  RunUntil(shown + 130000);
  EXPECT_TRUE(held.empty());
}

// Codes that live 31 s, every check answered "not paid" until a test says otherwise.
class UiShortLivedCode : public FlowTest {
 protected:
  // The scan page showing the code of `order_no`; returns when it was shown.
  Tick ShowCode(const std::string& order_no) {
    session.config.qr_expire_wechat_s = 31;
    ReachScanPage(order_no);
    Reply("check_pay", PayReply(0));
    return session.qr_shown_at;
  }
};

// The buyer pays half a second after the last check within the code's life; the next check
// would come after its end. The order is asked once more after its code expired, so the payment
// opens the order page.
TEST_F(UiShortLivedCode, ACodePaidInItsLastMomentsIsAskedOnceMoreAfterItExpires) {
  const Tick shown = ShowCode("N1");
  RunUntil(shown + 30500);
  Reply("check_pay", PayReply(1));
  Reply("order_info", OrderInfoReply("http://dl.test/n1"));
  RunUntil(shown + 31000);
  ASSERT_TRUE(session.qr_expired());
  ASSERT_EQ(session.page(), Page::kScan);
  RunUntil(shown + 32016);
  EXPECT_EQ(session.page(), Page::kOrder);
  EXPECT_EQ(session.order_no, "N1");
}

// That one check after the end is the last: an expired code unpaid then is not asked again.
TEST_F(UiShortLivedCode, AnExpiredCodeIsAskedOnlyOnceAfterItsEnd) {
  const Tick shown = ShowCode("N1");
  RunUntil(shown + 31000);
  const int within_life = Count("check_pay");
  RunUntil(shown + 60000);
  EXPECT_EQ(Count("check_pay"), within_life + 1);
  EXPECT_TRUE(session.watched_orders.empty());
}

// While the fresh code of a refresh is being made, the expired order it replaces (kept on
// screen until the new one arrives) takes no turn from the checks.
TEST_F(UiShortLivedCode, TheExpiredOrderIsNotAskedWhileItsRefreshIsBeingMade) {
  RunUntil(ShowCode("W1") + 40000);
  ASSERT_TRUE(session.qr_expired());
  hold_tasks = true;
  Reply("create_order", CreatedReply("W2"));
  DrawFrame();
  ClickOn(ClickAction::kRefreshQr);
  ASSERT_TRUE(session.order_creating());
  ASSERT_EQ(held.size(), 1u);  // the creation, held
  RunUntil(clock_now + 10000);
  EXPECT_EQ(held.size(), 1u);  // and no check beside it
}

TEST_F(UiPageFlow, UnpaidAnswerAboutAReplacedOrderLeavesTheNewOneToItsOwnPolls) {
  ReachScanPage("W1");
  hold_tasks = true;
  Reply("check_pay", PayReply(0));
  const Tick shown = session.qr_shown_at;
  TickAt(shown + 2000);  // a check of W1 starts and stays in flight
  ASSERT_EQ(held.size(), 1u);

  // The buyer switches to Alipay; the new order arrives before W1's answer.
  Reply("create_order", CreatedReply("A1"));
  clock_now = shown + 2100;
  SelectPayChannel(ui, "alipay", clock_now);
  RunHeldTasks();  // creation of A1 and W1's "not paid"
  TickAt(shown + 2116);
  EXPECT_EQ(session.order_no, "A1");
  EXPECT_FALSE(session.paid());
  EXPECT_EQ(session.page(), Page::kScan);

  // The next poll asks about A1, and its answer counts.
  Reply("check_pay", PayReply(1));
  RunUntil(shown + 4200);
  RunHeldTasks();
  EXPECT_EQ(LastParam("check_pay", "order_no"), "A1");
  Reply("order_info", OrderInfoReply("http://dl.test/a1"));
  TickAt(clock_now + 16);
  EXPECT_TRUE(session.paid());
  EXPECT_EQ(session.page(), Page::kOrder);
  RunHeldTasks();
  EXPECT_EQ(LastParam("order_info", "order_no"), "A1");
}

// --- Watched orders: replaced or left while their code was valid ---

// How many check_pay requests asked about `order_no`.
int ChecksOf(const std::vector<std::string>& asked, const std::string& order_no) {
  int count = 0;
  for (const std::string& one : asked) count += one == order_no;
  return count;
}

TEST_F(UiPageFlow, WatchOfAReplacedOrderEndsOneCheckAfterItsCodesLifetime) {
  session.config.qr_expire_wechat_s = 30;
  session.config.qr_expire_alipay_s = 100;
  ReachScanPage("W1");
  const Tick w1_shown = session.qr_shown_at;
  Reply("check_pay", PayReply(0));
  clock_now += 1000;
  Reply("create_order", CreatedReply("A1"));
  SelectPayChannel(ui, "alipay", clock_now);
  ASSERT_EQ(session.watched_orders.size(), 1u);
  RunUntil(w1_shown + 30000 - 1);
  // Asked every 2 s while its code lives (about 14 times in 29 s), like the order on screen.
  const int while_valid = ChecksOf(Params("check_pay", "order_no"), "W1");
  EXPECT_GE(while_valid, 14);
  EXPECT_GE(ChecksOf(Params("check_pay", "order_no"), "A1"), 14);

  // Once more after its end, for a payment made in its last moments; then no more.
  RunUntil(w1_shown + 60000);
  EXPECT_EQ(ChecksOf(Params("check_pay", "order_no"), "W1"), while_valid + 1);
  EXPECT_TRUE(session.watched_orders.empty());
  EXPECT_GE(ChecksOf(Params("check_pay", "order_no"), "A1"), 29);  // the order on screen goes on
}

TEST_F(UiPageFlow, OneCheckAtATimeWithTheOrderOnScreenFirst) {
  ReachScanPage("W1");
  const Tick first = session.last_pay_poll_at;  // W1's first check, already answered
  Reply("check_pay", PayReply(0));
  hold_tasks = true;
  Reply("create_order", CreatedReply("A1"));
  clock_now = first + 500;
  SelectPayChannel(ui, "alipay", clock_now);
  RunHeldTasks();
  TickAt(first + 516);
  ASSERT_EQ(session.order_no, "A1");

  // At the 2 s mark both are due: A1, the order on screen, is asked; W1 waits for its answer.
  RunUntil(first + 2000);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(session.pay_check_order_no, "A1");
  RunUntil(first + 3000);
  EXPECT_EQ(held.size(), 1u);  // never two at once, however long the answer takes
  RunHeldTasks();
  TickAt(first + 3016);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(session.pay_check_order_no, "W1");
  RunHeldTasks();

  // A1 keeps its own rhythm: asked again 2 s after its last check, not after W1's.
  RunUntil(first + 3999);
  EXPECT_TRUE(held.empty());
  TickAt(first + 4000);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(session.pay_check_order_no, "A1");
  RunHeldTasks();
  // W1 in turn 2 s after its own last check.
  RunUntil(first + 5015);
  EXPECT_TRUE(held.empty());
  TickAt(first + 5016);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(session.pay_check_order_no, "W1");
  RunHeldTasks();
  EXPECT_EQ(Params("check_pay", "order_no"), (std::vector<std::string>{"W1", "A1", "W1", "A1", "W1"}));
}

TEST_F(UiPageFlow, WatchedOrdersAreAskedOldestFirst) {
  session.config.qr_expire_wechat_s = 600;
  session.config.qr_expire_alipay_s = 600;
  ReachScanPage("W1");
  Reply("check_pay", PayReply(0));
  Reply("create_order", CreatedReply("A1"));
  clock_now += 1000;
  SelectPayChannel(ui, "alipay", clock_now);
  TickAt(clock_now + 16);
  Reply("create_order", CreatedReply("W2"));
  clock_now += 1000;
  SelectPayChannel(ui, "wechat", clock_now);
  TickAt(clock_now + 16);
  ASSERT_EQ(session.order_no, "W2");
  ASSERT_EQ(session.watched_orders.size(), 2u);
  // Line them up as due together: W2 (on screen), then W1, then A1, then W2 again.
  session.last_pay_poll_at = clock_now;
  session.watched_orders[0].last_asked_at = clock_now;
  session.watched_orders[1].last_asked_at = clock_now;
  const size_t before = Params("check_pay", "order_no").size();
  RunUntil(clock_now + 2100);
  std::vector<std::string> asked = Params("check_pay", "order_no");
  asked.erase(asked.begin(), asked.begin() + static_cast<std::ptrdiff_t>(before));
  EXPECT_EQ(asked, (std::vector<std::string>{"W2", "W1", "A1"}));
}

TEST_F(UiPageFlow, PaidAnswerAboutTheOrderOnScreenEndsTheWatch) {
  ReachScanPage("W1");
  Reply("check_pay", PayReply(0));
  clock_now += 1000;
  Reply("create_order", CreatedReply("A1"));
  SelectPayChannel(ui, "alipay", clock_now);
  RunUntil(clock_now + 3000);
  ReplyAbout("check_pay", "A1", PayReply(1));
  Reply("order_info", OrderInfoReply("http://dl.test/a1"));
  RunUntil(clock_now + 3000);
  ASSERT_EQ(session.page(), Page::kOrder);
  EXPECT_EQ(session.order_no, "A1");
  EXPECT_TRUE(session.watched_orders.empty());
  const int checks = Count("check_pay");
  RunUntil(clock_now + 10000);
  EXPECT_EQ(Count("check_pay"), checks);
}

TEST_F(UiPageFlow, AnExpiredCodeReplacedByARefreshIsNotWatched) {
  ReachScanPage("W1");
  Reply("check_pay", PayReply(0));
  RunUntil(session.qr_shown_at + 120000);
  ASSERT_TRUE(session.qr_expired());
  Reply("create_order", CreatedReply("W2"));
  Click(400, 260);
  TickAt(clock_now + 16);
  ASSERT_EQ(session.order_no, "W2");
  EXPECT_TRUE(session.watched_orders.empty());
  const int w1_checks = ChecksOf(Params("check_pay", "order_no"), "W1");
  RunUntil(clock_now + 10000);
  EXPECT_EQ(ChecksOf(Params("check_pay", "order_no"), "W1"), w1_checks);
}

// The buyer goes back with W1's code still valid and buys again with the same number: the home
// page asks nothing (its lookup finds a paid order), and the new scan page watches W1 again.
TEST_F(UiPageFlow, OrderLeftForTheHomePageIsWatchedOnTheNextScanPageOfItsPhone) {
  ReachScanPage("W1");
  Reply("check_pay", PayReply(0));
  RunUntil(clock_now + 1000);
  Click(kBackX, kBackY);
  ASSERT_EQ(session.page(), Page::kHome);
  ASSERT_EQ(session.watched_orders.size(), 1u);
  const int checks = Count("check_pay");
  RunUntil(clock_now + 10000);
  EXPECT_EQ(Count("check_pay"), checks);

  Reply("create_order", CreatedReply("O2"));
  Submit("13800138000");
  RunUntil(clock_now + 2100);
  ASSERT_EQ(session.page(), Page::kScan);
  ASSERT_EQ(session.order_no, "O2");
  ReplyAbout("check_pay", "W1", PayReply(1));
  Reply("order_info", OrderInfoReply("http://dl.test/w1"));
  RunUntil(clock_now + 3000);
  EXPECT_EQ(session.page(), Page::kOrder);
  EXPECT_EQ(session.order_no, "W1");
  EXPECT_EQ(LastParam("order_info", "order_no"), "W1");
  EXPECT_EQ(LastParam("order_info", "phone"), "13800138000");
}

TEST_F(UiPageFlow, AnotherPhoneNumberEndsTheWatch) {
  ReachScanPage("W1");
  Reply("check_pay", PayReply(0));
  Click(kBackX, kBackY);
  clock_now += 3000;
  Reply("create_order", CreatedReply("O2"));
  Submit("13900139000");
  RunUntil(clock_now + 2100);
  ASSERT_EQ(session.order_no, "O2");
  const int w1_checks = ChecksOf(Params("check_pay", "order_no"), "W1");
  RunUntil(clock_now + 10000);
  EXPECT_EQ(ChecksOf(Params("check_pay", "order_no"), "W1"), w1_checks);
  EXPECT_TRUE(session.watched_orders.empty());
}

// --- A shop slower than the poll period ---

// Every task answers `latency` after it started: a shop that takes longer for each check than
// the 2 s between checks, as one does through a slow proxy or with answers near the deadline.
class UiSlowShop : public FlowTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  uint32_t latency() const { return GetParam(); }

  // Ticks every 16 ms up to `until`, answering each held task once its latency has passed, and
  // notes the start of every check by the order it asked about.
  void RunSlowly(Tick until) {
    NoteStarts();
    while (static_cast<int32_t>(until - clock_now) > 0) {
      TickAt(clock_now + 16);
      NoteStarts();
      for (size_t i = 0; i < held.size();) {
        if (clock_now - started_at_[i] < latency()) {
          ++i;
          continue;
        }
        const Tick started = started_at_[i];
        const int checks = Count("check_pay");
        started_at_.erase(started_at_.begin() + static_cast<std::ptrdiff_t>(i));
        RunHeldTask(i);
        if (Count("check_pay") > checks) checks_of[LastParam("check_pay", "order_no")].push_back(started);
      }
    }
  }

  // Switches the channel and waits for the new order to show.
  void SwitchChannel(const std::string& channel, const std::string& new_order_no) {
    Reply("create_order", CreatedReply(new_order_no));
    clock_now += kRefreshDebounceMs;
    SelectPayChannel(ui, channel, clock_now);
    RunSlowly(clock_now + latency() + 32);
    ASSERT_EQ(session.order_no, new_order_no);
  }

  // The longest an order waited for a check between `from` and `until`, by the checks
  // answered (the one in flight is not known yet).
  uint32_t LongestWait(const std::string& order_no, Tick from, Tick until) const {
    uint32_t longest = 0;
    Tick last = from;
    const auto found = checks_of.find(order_no);
    if (found != checks_of.end()) {
      for (const Tick at : found->second) {
        if (static_cast<int32_t>(at - from) < 0) continue;
        longest = std::max(longest, at - last);
        last = at;
      }
    }
    return std::max(longest, until - last);
  }

  // When the last check answered so far started, whichever order it asked about.
  Tick LastCheckStart() const {
    Tick last = 0;
    for (const auto& [order_no, starts] : checks_of) {
      if (!starts.empty() && static_cast<int32_t>(starts.back() - last) > 0) last = starts.back();
    }
    return last;
  }

  std::map<std::string, std::vector<Tick>> checks_of;

 private:
  void NoteStarts() {
    while (started_at_.size() < held.size()) started_at_.push_back(clock_now);
  }
  std::vector<Tick> started_at_;  // when each held task started, in the queue's order
};

// The buyer shows three codes (W1, then A1 by a switch to Alipay, then W2 by a switch back) and
// pays the first one. However slow the shop, one check at a time goes round all three orders:
// each is asked within PayCheckRoundMs of the last time, and W1's payment opens its order page.
TEST_P(UiSlowShop, EveryValidCodeIsAskedAboutAndAPaidReplacedOrderShows) {
  session.config.qr_expire_wechat_s = 600;
  session.config.qr_expire_alipay_s = 600;
  ReachScanPage("W1");
  Reply("check_pay", PayReply(0));
  hold_tasks = true;
  SwitchChannel("alipay", "A1");
  SwitchChannel("wechat", "W2");
  ASSERT_EQ(session.watched_orders.size(), 2u);

  // The bound with the shop's own latency; with answers that take the whole deadline it is
  // PayCheckRoundMs(3, kCheckPayTimeoutS * 1000, 16).
  const uint32_t bound = PayCheckRoundMs(3, latency(), 16);
  const Tick from = clock_now;
  RunSlowly(from + 90000);
  const Tick until = LastCheckStart();
  ASSERT_GT(until - from, 60000u);
  for (const char* order_no : {"W1", "A1", "W2"}) {
    EXPECT_LE(LongestWait(order_no, from, until), bound) << order_no;
  }

  ReplyAbout("check_pay", "W1", PayReply(1));
  Reply("order_info", OrderInfoReply("http://dl.test/w1"));
  RunSlowly(clock_now + bound + latency());
  EXPECT_EQ(session.page(), Page::kOrder);
  EXPECT_EQ(session.order_no, "W1");
  EXPECT_TRUE(session.watched_orders.empty());
}

INSTANTIATE_TEST_SUITE_P(AnswersSlowerThanThePeriod, UiSlowShop, ::testing::Values(2100u, 5000u, 7900u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                           return "Answers" + std::to_string(info.param) + "ms";
                         });

// --- Order page: details and refund ---

TEST_F(UiPageFlow, OrderDetailsAreAskedAgainThreeSecondsAfterAFailure) {
  Reply("check_order", LookupReply(true, "A7"));
  Fail("order_info");
  Submit("13800138000");
  const Tick start = clock_now;
  TickAt(start + 1000);
  ASSERT_EQ(session.page(), Page::kOrder);
  ASSERT_EQ(Count("order_info"), 1);
  RunUntil(start + 3999);
  EXPECT_EQ(Count("order_info"), 1);
  TickAt(start + 4000);
  EXPECT_EQ(Count("order_info"), 2);

  Reply("order_info", OrderInfoReply("http://dl.test/a7", "CARD-1"));
  TickAt(start + 7000);
  EXPECT_EQ(Count("order_info"), 3);
  RunUntil(start + 20000);
  EXPECT_EQ(Count("order_info"), 3);  // loaded: no more requests
  const OrderDetails details = PublishedOrderDetails(shop.order_info);
  EXPECT_EQ(details.download_link, "http://dl.test/a7");
  EXPECT_EQ(details.card_content, "CARD-1");
  EXPECT_EQ(session.order_no, "A7");  // a failed request never lost the order number
}

TEST_F(UiPageFlow, RefundNoticeShowsABoxAndReturnsHome) {
  const struct {
    const char* reply;
    const char* text;
  } cases[] = {
      {R"({"code":3,"msg":"该订单已退款，请重新购买"})", "该订单已退款，请重新购买"},
      {R"({"code":3})", "订单已退款"},
      {R"({"code":3,"msg":""})", "订单已退款"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    ReturnToHome(ui);
    desktop.boxes.clear();
    session.order_discount_level = 1;  // left over from an accepted offer
    session.offered_level = 1;
    Reply("check_order", LookupReply(true, "R1"));
    Reply("order_info", c.reply);
    session.last_submit_at = 0;
    clock_now += 10000;
    Submit("13800138000");
    // The order page opens and asks for the details; the refusal arrives at once and the same
    // tick's order-page step shows it.
    TickAt(clock_now + 1000);
    EXPECT_EQ(Count("order_info"), static_cast<int>(&c - cases) + 1);
    EXPECT_EQ(session.page(), Page::kHome);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, c.text);
    EXPECT_EQ(desktop.boxes[0].caption, "提示");
    EXPECT_EQ(desktop.boxes[0].icon, MessageIcon::kInformation);
    EXPECT_EQ(desktop.boxes[0].owner, session.main_window);
    EXPECT_EQ(session.order_no, "");
    EXPECT_EQ(session.order_discount_level, 0);
    EXPECT_EQ(session.offered_level, 0);
    EXPECT_EQ(session.phone, "13800138000");  // the buyer's input survives
    EXPECT_FALSE(TakeRefundNotice(shop.order_info));
    TickAt(clock_now + 16);
    EXPECT_EQ(desktop.boxes.size(), 1u);  // shown once
  }
}

// --- Payment channel switch ---

TEST_F(UiPageFlow, SwitchWhileCreatingWaitsForTheOrder) {
  hold_tasks = true;
  Reply("check_order", LookupReply(false));
  Reply("create_order", CreatedReply("W1"));
  Submit("13800138000");
  RunHeldTasks();
  const Tick start = clock_now;
  TickAt(start + 1000);
  TickAt(start + 2000);
  ASSERT_TRUE(session.order_creating());
  ASSERT_EQ(held.size(), 1u);

  SelectPayChannel(ui, "alipay", clock_now);
  EXPECT_EQ(session.pay_channel, "wechat");
  EXPECT_EQ(session.pending_channel, "alipay");
  EXPECT_EQ(Count("create_order"), 0);

  RunHeldTasks();  // the WeChat order arrives...
  Reply("create_order", CreatedReply("A1"));
  TickAt(clock_now + 16);
  EXPECT_EQ(session.pending_channel, "");
  EXPECT_EQ(session.pay_channel, "alipay");  // ...and the waiting switch replaces it
  EXPECT_TRUE(session.order_creating());
  EXPECT_EQ(session.order_no, "");
  RunHeldTasks();
  TickAt(clock_now + 16);
  EXPECT_EQ(session.order_no, "A1");
  EXPECT_EQ(Count("create_order"), 2);
  EXPECT_EQ(LastParam("create_order", "pay_channel"), "alipay");
}

TEST_F(UiPageFlow, SwitchRules) {
  ReachScanPage("W1");
  const int creates = Count("create_order");
  Reply("create_order", CreatedReply("A1"));

  SelectPayChannel(ui, "paypal", clock_now);  // not a channel
  SelectPayChannel(ui, "wechat", clock_now);  // already chosen
  EXPECT_EQ(Count("create_order"), creates);
  EXPECT_EQ(session.order_no, "W1");

  const Tick at = clock_now + 5000;
  clock_now = at;
  SelectPayChannel(ui, "alipay", at);
  EXPECT_EQ(session.pay_channel, "alipay");
  EXPECT_EQ(Count("create_order"), creates + 1);
  TickAt(at + 16);
  EXPECT_EQ(session.order_no, "A1");

  // Back to WeChat within 500 ms of the last switch: ignored.
  SelectPayChannel(ui, "wechat", at + 499);
  EXPECT_EQ(session.pay_channel, "alipay");
  SelectPayChannel(ui, "wechat", at + 500);
  EXPECT_EQ(session.pay_channel, "wechat");
  EXPECT_EQ(Count("create_order"), creates + 2);
}

TEST_F(UiPageFlow, SwitchWithPhoneOnCoolDownOnlyShowsAToast) {
  ReachScanPage("W1");
  BlockPhone(shop.cooldowns, session.phone, clock_now);
  SelectPayChannel(ui, "alipay", clock_now + 1000);
  EXPECT_EQ(session.pay_channel, "wechat");
  EXPECT_EQ(session.order_no, "W1");
  EXPECT_FALSE(session.order_creating());
  EXPECT_EQ(session.toast_message, "网络错误，请稍后再试");
  EXPECT_EQ(session.toast_message_until, clock_now + 1000 + 1500);
}

TEST_F(UiPageFlow, FailedCreationLeavesNoStaleCodeAndTheBuyerCanGoOn) {
  ReachScanPage("W1");
  Fail("create_order");
  clock_now += 5000;
  SelectPayChannel(ui, "alipay", clock_now);
  TickAt(clock_now + 16);
  EXPECT_FALSE(session.order_creating());
  EXPECT_EQ(session.order_no, "");
  // The WeChat code of the replaced order is not shown for the Alipay choice.
  EXPECT_EQ(session.qr_matrix_size, 0);
  EXPECT_EQ(session.qr_matrix, "");
  EXPECT_EQ(session.qr_shown_at, 0u);

  // The failure put the phone on cool-down; once it has run out the buyer can switch again.
  SelectPayChannel(ui, "wechat", clock_now + 1000);
  EXPECT_EQ(session.pay_channel, "alipay");
  Reply("create_order", CreatedReply("W2"));
  clock_now += 60000;
  SelectPayChannel(ui, "wechat", clock_now);
  TickAt(clock_now + 16);
  EXPECT_EQ(session.pay_channel, "wechat");
  EXPECT_EQ(session.order_no, "W2");
}

TEST_F(UiPageFlow, FailedRefreshLeavesTheOldCodeExpiredAndRetryable) {
  ReachScanPage("W1");
  Reply("check_pay", PayReply(0));
  TickAt(session.qr_shown_at + 120000);
  ASSERT_TRUE(session.qr_expired());
  Fail("create_order");
  Click(400, 260);
  TickAt(clock_now + 16);
  EXPECT_FALSE(session.order_creating());
  EXPECT_EQ(session.order_no, "W1");  // the order number is not lost
  EXPECT_TRUE(session.qr_expired());  // the refresh button is there again
  EXPECT_EQ(session.qr_matrix_size, 0);
  const int polls = Count("check_pay");
  RunUntil(clock_now + 10000);
  EXPECT_EQ(Count("check_pay"), polls);  // the expired code is not polled

  // The failure put the phone on cool-down; after it a refresh gets a new code.
  Reply("create_order", CreatedReply("W2"));
  clock_now += 60000;
  Click(400, 260);
  TickAt(clock_now + 16);
  EXPECT_EQ(session.order_no, "W2");
  EXPECT_FALSE(session.qr_expired());
}

TEST_F(UiPageFlow, ThreadRefusedForCreationEndsTheWait) {
  Reply("check_order", LookupReply(false));
  Submit("13800138000");
  const Tick start = clock_now;
  TickAt(start + 1000);
  shop.start_thread = [](std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  TickAt(start + 2000);
  EXPECT_EQ(session.page(), Page::kScan);
  TickAt(start + 2016);
  EXPECT_FALSE(session.order_creating());
}

TEST_F(UiPageFlow, CreationStartedBeforeGoingHomeIsDropped) {
  hold_tasks = true;
  Reply("check_order", LookupReply(false));
  Reply("create_order", CreatedReply("H1"));
  Submit("13800138000");
  RunHeldTasks();
  const Tick start = clock_now;
  TickAt(start + 1000);
  TickAt(start + 2000);
  ReturnToHome(ui);
  EXPECT_FALSE(session.order_creating());
  RunHeldTasks();
  EXPECT_FALSE(shop.create.Running());
  TickAt(start + 2016);
  EXPECT_EQ(session.page(), Page::kHome);
  EXPECT_EQ(session.order_no, "");
  EXPECT_FALSE(shop.create.Peek());
  EXPECT_EQ(Count("check_pay"), 0);
}

}  // namespace
}  // namespace flow_test
