// Many task completions racing a user interface thread that starts tasks and takes the results
// over the way the page flow does. Meant for ThreadSanitizer: a field written outside its lock
// shows up as a race there, and a torn result (fields of different orders side by side) in
// the checks here.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "order_task_fixture.h"

namespace {

constexpr int kRounds = 60;

std::string Field(const std::string& body, const std::string& name) {
  size_t at = body.find(name + "=");
  if (at == std::string::npos) return std::string();
  at += name.size() + 1;
  return body.substr(at, body.find('&', at) - at);
}

// A shop whose answers carry a serial number in every field, so that the reader can tell
// whether the values it copied belong together. Every fifth creation is refused.
class NumberingShop {
 public:
  HttpReply Answer(const HttpExchange& exchange) {
    const int n = ++serial_;
    const std::string k = std::to_string(n);
    std::this_thread::yield();
    const std::string action = Field(exchange.body, "action");
    if (action == "check_order") {
      return MakeReply(200, R"({"code":0,"data":{"exists":true,"order_no":"L-)" + k + "\"}}");
    }
    if (action == "create_order") {
      if (n % 5 == 0) return MakeReply(200, R"({"code":1,"msg":"busy"})");
      return MakeReply(200, R"({"code":0,"data":{"order_no":"NO-)" + k + R"(","qrcode_url":"weixin://)" + k +
                                R"(","qrcode_image_url":"https://img/)" + k +
                                R"(.png","qrcode_matrix":{"size":1,"rows":["1"]}}})");
    }
    if (action == "check_pay") return MakeReply(200, R"({"code":0,"data":{"pay_status":)" + k + "}}");
    if (action == "order_info") {
      return MakeReply(200, R"({"code":0,"data":{"order":{"card_content":"C-)" + k + R"(","pay_link":"L-)" +
                                k + R"(","version_name":"V-)" + k + R"(","amount":)" + k + "}}}");
    }
    return MakeReply(200, std::string(64, static_cast<char>('a' + n % 26)));  // a QR picture
  }

 private:
  std::atomic<int> serial_{0};
};

class OrderTasksRaceTest : public OrderTaskTest {
 protected:
  OrderTasksRaceTest() {
    transport.SetHandler([this](const HttpExchange& exchange) { return shop.Answer(exchange); });
    UseThreads();
  }
  NumberingShop shop;
};

TEST_F(OrderTasksRaceTest, PageFlowReadsOnlyWholeResults) {
  const std::string phone = "13800138000";
  int lookups_started = 0, lookups_taken = 0;
  int creations_started = 0, creations_taken = 0;
  int checks_started = 0, checks_taken = 0;
  int details_started = 0, details_seen = 0;
  int pictures_started = 0;

  auto all_done = [&] {
    return lookups_taken >= kRounds && creations_taken >= kRounds && checks_taken >= kRounds &&
           details_seen >= kRounds;
  };
  for (Tick now = 1000; !all_done(); now += 16) {
    g_order_test_tick = now;

    // The lookup.
    if (const std::optional<OrderLookup> lookup = ctx.lookup.Take()) {
      ASSERT_TRUE(lookup->found);
      EXPECT_EQ(lookup->order_no.rfind("L-", 0), 0u) << lookup->order_no;
      ++lookups_taken;
    }
    if (lookups_started == lookups_taken && lookups_started < kRounds) {
      ASSERT_TRUE(StartOrderLookup(ctx, phone));
      ++lookups_started;
    }

    // The creation, taken over as StepOrderCreated does.
    if (const std::optional<CreatedOrder> created = ctx.create.Take()) {
      if (!created->order_no.empty()) {
        const std::string k = created->order_no.substr(3);
        EXPECT_EQ(created->order_no, "NO-" + k);
        EXPECT_EQ(created->qrcode_url, "weixin://" + k);
        EXPECT_EQ(created->qrcode_image_url, "https://img/" + k + ".png");
        EXPECT_EQ(created->qr_matrix_size, 1);
        EXPECT_EQ(created->qr_matrix, "1");
      } else {
        EXPECT_EQ(created->qr_matrix_size, 0);
      }
      ++creations_taken;
    }
    // Like order_creating: the next creation only after the last one was taken over (a start
    // drops a result not yet taken, so starting earlier could lose a finished one unseen).
    if (creations_started == creations_taken && creations_started < kRounds && !ctx.create.Running()) {
      ASSERT_TRUE(StartCreateOrder(ctx, phone, 1, creations_started % 2 ? "alipay" : "wechat", 0));
      ++creations_started;
    }

    // Payment polling.
    if (const std::optional<int32_t> status = ctx.pay_check.Take()) {
      EXPECT_GT(*status, 0);
      ++checks_taken;
    }
    if (checks_started == checks_taken && checks_started < kRounds && !ctx.pay_check.Running()) {
      ASSERT_TRUE(StartPayCheck(ctx, "NO-1"));
      ++checks_started;
    }

    // Order details, copied as the order page does.
    {
      const OrderDetails details = PublishedOrderDetails(ctx.order_info);
      if (details.loaded) {
        const std::string k = details.card_content.substr(2);
        EXPECT_EQ(details.download_link, "L-" + k);
        EXPECT_EQ(details.version_name, "V-" + k);
        EXPECT_EQ(details.amount, k);
      }
      const bool idle = !ctx.order_info.slot.Running();
      if (idle && details_started > details_seen) ++details_seen;
      if (idle && details_started < kRounds && StartOrderInfo(ctx, "NO-1", phone)) ++details_started;
    }

    // QR pictures for alternating orders, dropped now and then as the page flow does.
    if (pictures_started < kRounds) {
      const std::string k = std::to_string(pictures_started % 3);
      StartQrPictureDownload(ctx, "weixin://" + k, "https://img/" + k + ".png");
      ++pictures_started;
      if (pictures_started % 7 == 0) DropQrPicture(ctx);
    }
    uint64_t version = 0;
    PeekRuntimePicture(pictures, kRuntimeQrPicture, &version);

    // Refused creations put the phone on cool-down from their task threads.
    PhoneCoolingDown(ctx.cooldowns, phone, now);

    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(AllTasksEnded());
  EXPECT_EQ(lookups_taken, lookups_started);
  EXPECT_EQ(creations_taken, creations_started);
  EXPECT_EQ(checks_taken, checks_started);
  EXPECT_FALSE(ctx.qr_picture.Running());
  EXPECT_GE(repaints.load(), 1);
}

}  // namespace
