// Races of the purchase on the fake clock, with the shop tasks held so that each answer arrives
// exactly when it hurts most. Whatever the order of events, the screen ends with the order the
// buyer asked for (or paid), its own QR picture and its own details.

#include <gtest/gtest.h>

#include <mutex>
#include <ostream>
#include <string>

#include "fakes/delivered_details.h"
#include "flow_fixture.h"
#include "purchase/page_flow.h"

namespace flow_test {
namespace {

std::string QrPictureUrl(const std::string& order_no) { return "http://shop.test/qr/" + order_no + ".png"; }
// Enough bytes to pass for a picture, and different for every order.
std::string QrPicture(const std::string& order_no) { return "picture of " + order_no + std::string(64, '.'); }

class PurchaseRaces;

struct RaceCase {
  const char* name;
  void (PurchaseRaces::*play)();
  Page page;
  const char* order_no;
  const char* qr_picture_of;  // the order whose QR picture is stored; "" for none
  const char* card;           // the delivered card shown; "" for none
};

void PrintTo(const RaceCase& race, std::ostream* out) { *out << race.name; }

class PurchaseRaces : public FlowTest, public ::testing::WithParamInterface<RaceCase> {
 public:
  // Scan page → back → another phone → submit, while the first creation still runs; the first
  // creation ends only after the second scan page has opened.
  void CreationStartedBeforeBackAndResubmit() {
    hold_tasks = true;
    Reply("check_order", LookupReply(false));
    Submit("13800138000");
    RunHeldTask();  // the lookup
    TickAt(clock_now + 1000);
    TickAt(clock_now + 1000);
    ASSERT_EQ(session.page(), Page::kScan);
    ASSERT_EQ(held.size(), 1u);  // creation 1 runs

    Click(kBackX, kBackY);
    ASSERT_EQ(session.page(), Page::kHome);
    clock_now += 3000;
    Submit("13900139000");
    RunHeldTask(1);  // the second lookup
    TickAt(clock_now + 1000);
    TickAt(clock_now + 1000);
    ASSERT_EQ(session.page(), Page::kScan);
    ASSERT_EQ(held.size(), 2u);  // creations 1 and 2 both run

    Reply("create_order", CreatedReply("O1", /*with_matrix=*/false));
    Reply(QrPictureUrl("O1"), QrPicture("O1"));
    RunHeldTask();
    TickAt(clock_now + 16);
    Reply("create_order", CreatedReply("O2", /*with_matrix=*/false));
    Reply(QrPictureUrl("O2"), QrPicture("O2"));
    RunHeldTasks();
    TickAt(clock_now + 16);
    RunHeldTasks();  // the QR picture
    TickAt(clock_now + 16);
    EXPECT_EQ(LastParam("create_order", "phone"), "13900139000");
  }

  // The code of O1 expired while a check of O1 was on its way; the buyer refreshes (creation
  // of O2), then O1 is reported paid, and only then does O2's creation end.
  void PaidDuringRefreshThenCreationFinishes() {
    ReachScanPage("O1");
    hold_tasks = true;
    const Tick shown = session.qr_shown_at;
    TickAt(shown + 118000);  // a check of O1 starts
    ASSERT_EQ(held.size(), 1u);
    TickAt(shown + 120000);
    ASSERT_TRUE(session.qr_expired());
    Click(400, 260);
    ASSERT_EQ(held.size(), 2u);  // the check and creation 2

    Reply("check_pay", PayReply(1));
    RunHeldTask();
    TickAt(clock_now + 16);
    Reply("create_order", CreatedReply("O2", /*with_matrix=*/false));
    Reply(QrPictureUrl("O2"), QrPicture("O2"));
    RunHeldTask();  // creation 2 ends after the payment
    TickAt(clock_now + 16);
    Reply("order_info", OrderInfoReply("http://dl.test/o1", "CARD-O1"));
    RunHeldTasks();
    RunUntil(clock_now + 4000);
    RunHeldTasks();
    EXPECT_EQ(LastParam("order_info", "order_no"), "O1");
  }

  // A check of W1 is on its way when the buyer switches to Alipay; A1 is created, and then W1
  // turns out paid.
  void PaidAnswerAboutAnOrderSwitchedAwayFrom() {
    ReachScanPage("W1");
    hold_tasks = true;
    const Tick shown = session.qr_shown_at;
    TickAt(shown + 2000);  // a check of W1 starts
    ASSERT_EQ(held.size(), 1u);
    clock_now = shown + 2100;
    SelectPayChannel(ui, "alipay", clock_now);
    Reply("check_pay", PayReply(1));
    Reply("create_order", CreatedReply("A1", /*with_matrix=*/false));
    Reply(QrPictureUrl("A1"), QrPicture("A1"));
    RunHeldTasks();  // W1 paid and A1 created, seen by the same tick
    TickAt(clock_now + 16);
    Reply("order_info", OrderInfoReply("http://dl.test/w1", "CARD-W1"));
    RunHeldTasks();  // A1's QR picture and W1's details
    TickAt(clock_now + 16);
    EXPECT_EQ(LastParam("order_info", "order_no"), "W1");
    EXPECT_EQ(LastParam("check_pay", "order_no"), "W1");  // A1 was never polled
  }

  // The buyer scans W1's code, hesitates and switches to Alipay; A1's code shows, and both
  // orders are asked about. Then the buyer completes W1's payment after all.
  void PaidReplacedOrderAfterAChannelSwitch() {
    ReachScanPage("W1");
    Reply("check_pay", PayReply(0));
    RunUntil(clock_now + 3000);
    Reply("create_order", CreatedReply("A1", /*with_matrix=*/false));
    Reply(QrPictureUrl("A1"), QrPicture("A1"));
    SelectPayChannel(ui, "alipay", clock_now);
    RunUntil(clock_now + 5000);
    ASSERT_EQ(session.order_no, "A1");
    ASSERT_EQ(GetRuntimePicture(pictures, kRuntimeQrPicture), QrPicture("A1"));
    ASSERT_EQ(LastParam("check_pay", "order_no"), "W1");  // still watched

    ReplyAbout("check_pay", "W1", PayReply(1));
    Reply("order_info", OrderInfoReply("http://dl.test/w1", "CARD-W1"));
    RunUntil(clock_now + 4000);
    EXPECT_EQ(LastParam("order_info", "order_no"), "W1");
  }

  // W1's WeChat code lives 300 s. The buyer switches to Alipay, whose A1 code lives 60 s,
  // expires and is refreshed (A2); W1's code is still valid when the buyer pays it.
  void PaidReplacedOrderAfterARefresh() {
    session.config.qr_expire_wechat_s = 300;
    session.config.qr_expire_alipay_s = 60;
    ReachScanPage("W1");
    Reply("check_pay", PayReply(0));
    clock_now += 1000;
    Reply("create_order", CreatedReply("A1"));
    SelectPayChannel(ui, "alipay", clock_now);
    TickAt(clock_now + 16);
    ASSERT_EQ(session.order_no, "A1");
    RunUntil(session.qr_shown_at + 60000);
    ASSERT_TRUE(session.qr_expired());
    Reply("create_order", CreatedReply("A2", /*with_matrix=*/false));
    Reply(QrPictureUrl("A2"), QrPicture("A2"));
    Click(400, 260);  // the refresh button
    RunUntil(clock_now + 3000);
    ASSERT_EQ(session.order_no, "A2");
    ASSERT_EQ(GetRuntimePicture(pictures, kRuntimeQrPicture), QrPicture("A2"));

    ReplyAbout("check_pay", "W1", PayReply(1));
    Reply("order_info", OrderInfoReply("http://dl.test/w1", "CARD-W1"));
    RunUntil(clock_now + 4000);
    EXPECT_EQ(LastParam("order_info", "order_no"), "W1");
  }

  // Back and submit the same phone again while creation 1 hangs: creation 2 shows its code, and
  // creation 1 then times out. That stale failure must not put the phone on cool-down: the
  // buyer's switch to Alipay gets a new order, not "网络错误，请稍后再试".
  void StaleFailedCreationLeavesThePhoneFree() {
    hold_tasks = true;
    Reply("check_order", LookupReply(false));
    Reply("check_pay", PayReply(0));
    Submit("13800138000");
    RunHeldTask();  // the lookup
    TickAt(clock_now + 1000);
    TickAt(clock_now + 1000);
    ASSERT_EQ(session.page(), Page::kScan);
    ASSERT_EQ(held.size(), 1u);  // creation 1 hangs

    Click(kBackX, kBackY);
    clock_now += 3000;
    Submit("13800138000");
    RunHeldTask(1);  // the second lookup
    TickAt(clock_now + 1000);
    TickAt(clock_now + 1000);
    ASSERT_EQ(held.size(), 2u);  // creations 1 and 2
    Reply("create_order", CreatedReply("O2"));
    RunHeldTask(1);  // creation 2
    TickAt(clock_now + 16);
    ASSERT_EQ(session.order_no, "O2");
    Fail("create_order");
    RunHeldTask(0);  // creation 1 times out
    hold_tasks = false;
    RunHeldTasks();  // O2's first check
    TickAt(clock_now + 16);
    ASSERT_EQ(session.order_no, "O2");

    Reply("create_order", CreatedReply("A1"));
    clock_now += 1000;
    SelectPayChannel(ui, "alipay", clock_now);
    TickAt(clock_now + 16);
    EXPECT_EQ(LastParam("create_order", "pay_channel"), "alipay");
  }

  // An earlier delivered order's card is still in the session; this purchase is refunded, and
  // the next one's first details request fails.
  void RefundThenSecondPurchase() {
    EditDeliveredDetails(shop.order_info, [](OrderDetails& d) {
      d.loaded = true;
      d.is_card_order = true;
      d.card_content = "CARD-OLD";
    });
    Reply("check_order", LookupReply(true, "R1"));
    Reply("order_info", RefusedReply(""));
    Submit("13800138000");
    TickAt(clock_now + 1000);
    ASSERT_EQ(session.page(), Page::kHome);  // refunded
    ASSERT_EQ(desktop.boxes.size(), 1u);

    Reply("check_order", LookupReply(true, "R2"));
    Fail("order_info");
    clock_now += 10000;
    Submit("13900139000");
    TickAt(clock_now + 1000);
    ASSERT_EQ(session.page(), Page::kOrder);
    {
      const OrderDetails details = PublishedOrderDetails(shop.order_info);
      EXPECT_FALSE(details.loaded);
      EXPECT_EQ(details.card_content, "");
    }
    Reply("order_info", OrderInfoReply("http://dl.test/r2", "CARD-R2"));
    RunUntil(clock_now + 3000);  // asked again after the failure
    EXPECT_EQ(LastParam("order_info", "order_no"), "R2");
  }

  // The QR picture of O1 is still being fetched when the buyer goes back; the next purchase's
  // order O2 comes with its own picture.
  void QrPictureOfALeftOrderArrivesLate() {
    hold_tasks = true;
    Reply("check_order", LookupReply(false));
    Reply("create_order", CreatedReply("O1", /*with_matrix=*/false));
    Reply(QrPictureUrl("O1"), QrPicture("O1"));
    Submit("13800138000");
    RunHeldTask();  // the lookup
    TickAt(clock_now + 1000);
    TickAt(clock_now + 1000);
    RunHeldTask();  // creation 1
    TickAt(clock_now + 16);
    ASSERT_EQ(session.order_no, "O1");
    ASSERT_EQ(held.size(), 2u);  // O1's picture is being fetched, and O1 polled
    RunHeldTask(1);              // not paid

    Click(kBackX, kBackY);
    clock_now += 3000;
    Reply("create_order", CreatedReply("O2", /*with_matrix=*/false));
    Reply(QrPictureUrl("O2"), QrPicture("O2"));
    Submit("13800138000");
    RunHeldTask(1);  // the second lookup
    TickAt(clock_now + 1000);
    TickAt(clock_now + 1000);
    RunHeldTask(1);  // creation 2
    TickAt(clock_now + 16);
    RunHeldTasks();  // O1's picture arrives now; O2's is fetched after it
    TickAt(clock_now + 16);
  }
};

TEST_P(PurchaseRaces, EndsWithTheOrderTheBuyerAskedFor) {
  const RaceCase& race = GetParam();
  (this->*race.play)();
  EXPECT_EQ(session.page(), race.page);
  EXPECT_EQ(session.order_no, race.order_no);
  const std::string picture = GetRuntimePicture(pictures, kRuntimeQrPicture);
  EXPECT_EQ(picture, std::string(race.qr_picture_of).empty() ? "" : QrPicture(race.qr_picture_of));
  const OrderDetails details = PublishedOrderDetails(shop.order_info);
  EXPECT_EQ(details.card_content, race.card);
  EXPECT_EQ(details.loaded, !std::string(race.card).empty());
}

const RaceCase kRaces[] = {
    {"CreationStartedBeforeBackAndResubmit", &PurchaseRaces::CreationStartedBeforeBackAndResubmit, Page::kScan,
     "O2", "O2", ""},
    {"PaidDuringRefreshThenCreationFinishes", &PurchaseRaces::PaidDuringRefreshThenCreationFinishes, Page::kOrder,
     "O1", "", "CARD-O1"},
    {"PaidAnswerAboutAnOrderSwitchedAwayFrom", &PurchaseRaces::PaidAnswerAboutAnOrderSwitchedAwayFrom,
     Page::kOrder, "W1", "", "CARD-W1"},
    {"RefundThenSecondPurchase", &PurchaseRaces::RefundThenSecondPurchase, Page::kOrder, "R2", "", "CARD-R2"},
    {"QrPictureOfALeftOrderArrivesLate", &PurchaseRaces::QrPictureOfALeftOrderArrivesLate, Page::kScan, "O2", "O2",
     ""},
    {"PaidReplacedOrderAfterAChannelSwitch", &PurchaseRaces::PaidReplacedOrderAfterAChannelSwitch, Page::kOrder,
     "W1", "", "CARD-W1"},
    {"PaidReplacedOrderAfterARefresh", &PurchaseRaces::PaidReplacedOrderAfterARefresh, Page::kOrder, "W1", "",
     "CARD-W1"},
    {"StaleFailedCreationLeavesThePhoneFree", &PurchaseRaces::StaleFailedCreationLeavesThePhoneFree, Page::kScan,
     "A1", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, PurchaseRaces, ::testing::ValuesIn(kRaces),
                         [](const ::testing::TestParamInfo<RaceCase>& info) { return info.param.name; });

}  // namespace
}  // namespace flow_test
