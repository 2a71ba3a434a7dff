#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "flow_fixture.h"

namespace flow_test {
namespace {

// The same purchase with the tasks on their own threads, as in the program: the page flow sees
// only the flags the tasks publish. Each wait is for a flag; the bound only keeps a broken
// hand-over from hanging the test run.
class UiPurchaseThreads : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    shop.start_thread = StartDetachedThread;
  }
  void TearDown() override {
    WaitFor([this] { return shop.lifecycle.pending.load() == 0; });
  }

  static void WaitFor(const std::function<bool()>& condition) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
      ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "a task never published its result";
      std::this_thread::yield();
    }
  }
  // After the task's flag the task only lets go of the pending count.
  void WaitForTasksToEnd() {
    WaitFor([this] { return shop.lifecycle.pending.load() == 0; });
  }
};

TEST_F(UiPurchaseThreads, FromSubmitToTheDeliveredOrder) {
  Reply("check_order", LookupReply(false));
  Reply("create_order", CreatedReply("T1"));
  Reply("check_pay", PayReply(1));
  Reply("order_info", OrderInfoReply("http://dl.test/t1", "KEY-1"));

  Submit("13800138000");
  const Tick start = clock_now;
  WaitFor([this] { return shop.lookup.Peek().has_value(); });
  WaitForTasksToEnd();
  TickAt(start + 1000);
  ASSERT_EQ(session.submit_state(), SubmitState::kOpeningScan);

  TickAt(start + 2000);
  ASSERT_EQ(session.page(), Page::kScan);
  WaitFor([this] { return shop.create.Peek().has_value(); });
  WaitForTasksToEnd();
  TickAt(start + 2016);  // the order is taken over and the first payment check starts
  ASSERT_EQ(session.order_no, "T1");
  WaitFor([this] { return shop.pay_check.Peek().has_value(); });
  WaitForTasksToEnd();

  TickAt(start + 2032);
  ASSERT_EQ(session.page(), Page::kOrder);
  WaitFor([this] { return PublishedOrderDetails(shop.order_info).loaded; });
  WaitForTasksToEnd();
  TickAt(start + 2048);
  EXPECT_EQ(session.page(), Page::kOrder);
  const OrderDetails details = PublishedOrderDetails(shop.order_info);
  EXPECT_EQ(details.card_content, "KEY-1");
  EXPECT_EQ(details.download_link, "http://dl.test/t1");
}

}  // namespace
}  // namespace flow_test
