#pragma once
// Shared set-up of the order task tests: a product, a scripted transport, a picture store, a
// clock the test sets, and a shop record whose tasks run inline on the test thread unless a
// test asks for real threads.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <utility>

#include "fakes/fake_transport.h"
#include "fakes/thread_waits.h"
#include "shop/order_tasks.h"

inline std::atomic<uint32_t> g_order_test_tick{0};
inline uint32_t OrderTestTick() { return g_order_test_tick.load(); }

// Thread starts for the context: run the task before returning, or refuse like a platform
// that has no thread left.
inline void RunInline(std::function<void()> body) { body(); }
inline void RefuseThread(std::function<void()>) {
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

inline const std::string kShopUrl = std::string(SHOP_ORIGIN_FOR_TESTS) + "/api/shop";

class OrderTaskTest : public ::testing::Test {
 protected:
  OrderTaskTest() {
    g_order_test_tick = 1000;
    session.product_code = "42";
    ctx.product = &session;
    ctx.transport = &transport;
    ctx.pictures = &pictures;
    ctx.tick = &OrderTestTick;
    ctx.request_repaint = [this] { repaints.fetch_add(1); };
    ctx.start_thread = RunInline;
  }
  ~OrderTaskTest() override { EXPECT_TRUE(AllTasksEnded()); }

  // Real task threads, counted from their start to the end of the task: a task counts itself
  // in pending_tasks only once its thread runs, which is too late for the test to wait on.
  void UseThreads() {
    ctx.start_thread = [this](std::function<void()> body) {
      threads_running_.fetch_add(1);
      try {
        StartDetachedThread([this, body] {
          body();
          threads_running_.fetch_sub(1);
        });
      } catch (...) {
        threads_running_.fetch_sub(1);
        throw;
      }
    };
  }
  bool AllTasksEnded() {
    return Eventually([&] { return threads_running_.load() == 0 && ctx.lifecycle.pending.load() == 0; });
  }
  // A result that an earlier run left in the slot and nobody took.
  template <typename Result>
  static void LeaveResult(TaskSlot<Result>& slot, Result result) {
    slot.Publish(slot.Begin(), std::move(result));
  }
  HttpExchange OnlyExchange() {
    auto exchanges = transport.Exchanges();
    EXPECT_EQ(exchanges.size(), 1u);
    return exchanges.empty() ? HttpExchange{} : exchanges.front();
  }

  SessionState session;
  FakeTransport transport;
  RuntimePictures pictures;
  std::atomic<int> repaints{0};
  std::atomic<int> threads_running_{0};
  ShopContext ctx;
};
