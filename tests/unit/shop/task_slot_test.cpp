// The hand-over rules every background task shares, tested once for the result of each task:
// a stale run publishes nothing, a discard drops what is running and what was published, and
// a run that cannot start or is left by an exception never leaves the slot running.

#include "shop/task_slot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "order_task_fixture.h"
#include "shop/slot_task.h"

namespace {

// Distinct results of each task's type, told apart by Label.
template <typename Result>
Result Make(int n);
template <>
int32_t Make<int32_t>(int n) {
  return n;
}
template <>
OrderLookup Make<OrderLookup>(int n) {
  return OrderLookup{true, "L" + std::to_string(n)};
}
template <>
CreatedOrder Make<CreatedOrder>(int n) {
  const std::string k = std::to_string(n);
  return CreatedOrder{"NO" + k, "weixin://" + k, "https://img/" + k + ".png", 1, k};
}
template <>
QrPictureWish Make<QrPictureWish>(int n) {
  const std::string k = std::to_string(n);
  return QrPictureWish{"weixin://" + k, "weixin://" + k, "https://img/" + k + ".png"};
}
template <>
OrderInfoResult Make<OrderInfoResult>(int n) {
  OrderInfoResult result;
  result.details.loaded = true;
  result.details.card_content = "C" + std::to_string(n);
  return result;
}

std::string Label(int32_t r) { return std::to_string(r); }
std::string Label(const OrderLookup& r) { return r.order_no; }
std::string Label(const CreatedOrder& r) { return r.order_no + "|" + r.qrcode_url + "|" + r.qr_matrix; }
std::string Label(const QrPictureWish& r) { return r.identity + "|" + r.image_url; }
std::string Label(const OrderInfoResult& r) { return r.details.card_content; }

template <typename Result>
std::string Label(const std::optional<Result>& r) {
  return r ? Label(*r) : std::string("(none)");
}

template <typename Result>
class TaskSlotTest : public ::testing::Test {
 protected:
  TaskSlot<Result> slot;
  TaskLifecycle lifecycle;
  const Result first = Make<Result>(1);
  const Result second = Make<Result>(2);
  const Result failure = Make<Result>(0);
};

using TaskResults = ::testing::Types<int32_t, OrderLookup, CreatedOrder, QrPictureWish, OrderInfoResult>;
TYPED_TEST_SUITE(TaskSlotTest, TaskResults);

TYPED_TEST(TaskSlotTest, PublishedResultIsTakenOnce) {
  const auto run = this->slot.Begin();
  EXPECT_TRUE(this->slot.Running());
  EXPECT_EQ(Label(this->slot.Peek()), "(none)");
  EXPECT_TRUE(this->slot.Publish(run, this->first));
  EXPECT_FALSE(this->slot.Running());
  EXPECT_EQ(Label(this->slot.Peek()), Label(this->first));  // a peek leaves it
  EXPECT_EQ(Label(this->slot.Take()), Label(this->first));
  EXPECT_EQ(Label(this->slot.Take()), "(none)");
}

TYPED_TEST(TaskSlotTest, NewerRunMakesTheOlderStaleWhicheverEndsFirst) {
  const auto older = this->slot.Begin();
  const auto newer = this->slot.Begin();
  EXPECT_FALSE(this->slot.Publish(older, this->first));
  EXPECT_EQ(Label(this->slot.Peek()), "(none)");
  EXPECT_TRUE(this->slot.Running());  // the newer run is still on its way
  EXPECT_TRUE(this->slot.Publish(newer, this->second));
  EXPECT_FALSE(this->slot.Running());

  // The other order: the newer run answers first, the stale one changes nothing after it.
  const auto stale = this->slot.Begin();
  const auto current = this->slot.Begin();
  EXPECT_TRUE(this->slot.Publish(current, this->second));
  EXPECT_FALSE(this->slot.Publish(stale, this->first));
  EXPECT_FALSE(this->slot.Running());
  EXPECT_EQ(Label(this->slot.Take()), Label(this->second));
}

TYPED_TEST(TaskSlotTest, BeginDropsAResultNotYetTaken) {
  this->slot.Publish(this->slot.Begin(), this->first);
  this->slot.Begin();
  EXPECT_EQ(Label(this->slot.Peek()), "(none)");
}

TYPED_TEST(TaskSlotTest, DiscardDropsTheRunningRunAndTheResult) {
  this->slot.Publish(this->slot.Begin(), this->first);
  this->slot.Discard();
  EXPECT_EQ(Label(this->slot.Peek()), "(none)");

  const auto run = this->slot.Begin();
  this->slot.Discard();
  // Its thread still runs, and keeps a task that runs alone from starting beside it.
  EXPECT_TRUE(this->slot.Running());
  EXPECT_FALSE(this->slot.BeginAlone());
  EXPECT_FALSE(this->slot.Publish(run, this->second));
  EXPECT_FALSE(this->slot.Running());
  EXPECT_EQ(Label(this->slot.Peek()), "(none)");
  EXPECT_TRUE(this->slot.BeginAlone());
}

TYPED_TEST(TaskSlotTest, RunningAloneRefusesASecondRun) {
  const std::optional<typename TaskSlot<TypeParam>::Run> run = this->slot.BeginAlone();
  ASSERT_TRUE(run);
  EXPECT_FALSE(this->slot.BeginAlone());
  EXPECT_TRUE(this->slot.Publish(*run, this->first));
  EXPECT_EQ(Label(this->slot.Peek()), Label(this->first));
  EXPECT_TRUE(this->slot.BeginAlone());
  EXPECT_EQ(Label(this->slot.Peek()), "(none)");
}

TYPED_TEST(TaskSlotTest, RefusedThreadEndsTheRunAsFailedOrWithoutResult) {
  auto run = this->slot.Begin();
  EXPECT_FALSE(StartSlotTask(ThreadStart(RefuseThread), this->slot, run,
                             std::optional<TypeParam>(this->failure),
                             [] { ADD_FAILURE() << "a refused task ran"; }));
  EXPECT_FALSE(this->slot.Running());
  EXPECT_EQ(Label(this->slot.Take()), Label(this->failure));

  run = this->slot.Begin();
  EXPECT_FALSE(StartSlotTask(ThreadStart(RefuseThread), this->slot, run, std::optional<TypeParam>(),
                             [] { ADD_FAILURE() << "a refused task ran"; }));
  EXPECT_FALSE(this->slot.Running());
  EXPECT_EQ(Label(this->slot.Peek()), "(none)");
}

TYPED_TEST(TaskSlotTest, ExceptionLeavesTheSlotIdleWithTheFailure) {
  const auto run = this->slot.Begin();
  auto task = [this, run] {
    RunSlotTask(
        this->lifecycle, this->slot, run, []() -> TypeParam { throw std::runtime_error("no memory"); },
        this->failure);
  };
  EXPECT_TRUE(StartSlotTask(ThreadStart(RunInline), this->slot, run, std::optional<TypeParam>(), task));
  EXPECT_FALSE(this->slot.Running());
  EXPECT_EQ(Label(this->slot.Take()), Label(this->failure));
  EXPECT_EQ(this->lifecycle.pending.load(), 0);

  // A run that ends normally is counted while it works and publishes its own result.
  const auto next = this->slot.Begin();
  int32_t pending_while_working = -1;
  EXPECT_TRUE(RunSlotTask(
      this->lifecycle, this->slot, next,
      [&] {
        pending_while_working = this->lifecycle.pending.load();
        return this->second;
      },
      this->failure));
  EXPECT_EQ(pending_while_working, 1);
  EXPECT_EQ(this->lifecycle.pending.load(), 0);
  EXPECT_EQ(Label(this->slot.Take()), Label(this->second));
}

// The result is handed over whole: a publisher that waits for the slot's lock shows nothing,
// and once it has the lock the reader finds all of the result at once.
TYPED_TEST(TaskSlotTest, PublicationIsWholeUnderTheLock) {
  const auto run = this->slot.Begin();
  std::thread publisher;
  this->slot.Locked([&](typename TaskSlot<TypeParam>::State& state) {
    publisher = std::thread([&] { this->slot.Publish(run, this->second); });
    EXPECT_TRUE(StaysFalse([&] { return state.result.has_value() || !state.running; }));
  });
  publisher.join();
  EXPECT_FALSE(this->slot.Running());
  EXPECT_EQ(Label(this->slot.Take()), Label(this->second));
}

}  // namespace
