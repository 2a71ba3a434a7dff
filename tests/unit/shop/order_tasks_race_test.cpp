// Many task completions racing a user interface thread that starts tasks, reads the done
// flags and copies the results the way the page flow does. Meant for ThreadSanitizer: a field
// written outside its lock or published before it is written shows up as a race there, and as
// a torn result (fields of different orders side by side) in the checks here.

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

    // The lookup: lookup.order_no is read after lookup.done without its lock.
    if (session.lookup.done.load()) {
      ASSERT_TRUE(session.lookup.found.load());
      EXPECT_EQ(session.lookup.order_no.rfind("L-", 0), 0u) << session.lookup.order_no;
      session.lookup.done.exchange(false);
      ++lookups_taken;
    }
    if (lookups_started == lookups_taken && lookups_started < kRounds) {
      session.lookup.found.exchange(false);
      ASSERT_TRUE(StartOrderLookup(ctx, phone));
      ++lookups_started;
    }

    // The creation, taken over as StepOrderCreated does.
    if (session.create.done.load()) {
      session.create.done.exchange(false);
      const bool ok = session.create.ok.load();
      std::lock_guard<std::mutex> hold(session.create.lock);
      if (ok) {
        const std::string k = session.create.order_no.substr(3);
        EXPECT_EQ(session.create.order_no, "NO-" + k);
        EXPECT_EQ(session.create.qrcode_url, "weixin://" + k);
        EXPECT_EQ(session.create.qrcode_image_url, "https://img/" + k + ".png");
        EXPECT_EQ(session.create.qr_matrix_size, 1);
        EXPECT_EQ(session.create.qr_matrix, "1");
      } else {
        EXPECT_EQ(session.create.order_no, "");
        EXPECT_EQ(session.create.qr_matrix_size, 0);
      }
      ++creations_taken;
    }
    // Like order_creating: the next creation only after the last one was taken over (a start
    // clears create.done, so starting earlier could drop a finished result unseen).
    if (creations_started == creations_taken && creations_started < kRounds &&
        !session.create.running.load()) {
      ASSERT_TRUE(StartCreateOrder(ctx, phone, 1, creations_started % 2 ? "alipay" : "wechat", 0));
      ++creations_started;
    }

    // Payment polling.
    if (session.pay_check.done.load()) {
      session.pay_check.done.exchange(false);
      EXPECT_GT(session.pay_check.status.load(), 0);
      ++checks_taken;
    }
    if (checks_started == checks_taken && checks_started < kRounds && !session.pay_check.running.load()) {
      ASSERT_TRUE(StartPayCheck(ctx, "NO-1"));
      ++checks_started;
    }

    // Order details, read under their lock as the order page does.
    {
      std::unique_lock<std::mutex> hold(session.order_info.lock);
      if (session.order_info.details.loaded) {
        const std::string k = session.order_info.details.card_content.substr(2);
        EXPECT_EQ(session.order_info.details.download_link, "L-" + k);
        EXPECT_EQ(session.order_info.details.version_name, "V-" + k);
        EXPECT_EQ(session.order_info.details.amount, k);
      }
      const bool idle = !session.order_info.running;
      if (idle && details_started > details_seen) ++details_seen;
      hold.unlock();
      if (idle && details_started < kRounds && StartOrderInfo(ctx, "NO-1", phone)) ++details_started;
    }

    // QR pictures for alternating orders, dropped now and then as the page flow does.
    if (pictures_started < kRounds) {
      const std::string k = std::to_string(pictures_started % 3);
      StartQrPictureDownload(ctx, "weixin://" + k, "https://img/" + k + ".png");
      ++pictures_started;
      if (pictures_started % 7 == 0) ClearRuntimePicture(pictures, session, kRuntimeQrPicture);
    }
    uint64_t version = 0;
    PeekRuntimePicture(pictures, kRuntimeQrPicture, &version);

    // Refused creations put the phone on cool-down from their task threads.
    PhoneCoolingDown(session, phone, now);

    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(AllTasksEnded());
  EXPECT_EQ(lookups_taken, lookups_started);
  EXPECT_EQ(creations_taken, creations_started);
  EXPECT_EQ(checks_taken, checks_started);
  EXPECT_FALSE(session.qr_picture.fetching.load());
  EXPECT_GE(repaints.load(), 1);
}

}  // namespace
