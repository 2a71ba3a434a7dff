#include "shop/background_task.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace {

// A one-way signal between the test and a task thread.
struct Signal {
  std::mutex lock;
  std::condition_variable changed;
  bool set = false;

  void Set() {
    std::lock_guard<std::mutex> hold(lock);
    set = true;
    changed.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [&] { return set; });
  }
};

struct Seen {
  std::string phone;
  int32_t version_id = 0;
};

TEST(StartTaskTest, TaskWorksOnCopiesOfItsArguments) {
  std::string phone = "13800138000";
  int32_t version_id = 7;
  Signal may_read, done;
  Seen seen;
  ASSERT_TRUE(StartTask(
      StartDetachedThread,
      [](Signal& may_read, Signal& done, Seen& seen, const std::string& phone, int32_t version_id) {
        may_read.Wait();
        seen.phone = phone;
        seen.version_id = version_id;
        done.Set();
      },
      std::ref(may_read), std::ref(done), std::ref(seen), phone, version_id));
  // The buyer edits the phone and the version while the task runs.
  phone = "19900000000";
  version_id = 9;
  may_read.Set();
  done.Wait();
  EXPECT_EQ(seen.phone, "13800138000");
  EXPECT_EQ(seen.version_id, 7);
}

TEST(StartTaskTest, RecordIsFreedBeforeTheFunctionRuns) {
  auto token = std::make_shared<int>(1);
  std::weak_ptr<int> watch = token;
  Signal done;
  long count_seen = -1;
  ASSERT_TRUE(StartTask(
      StartDetachedThread,
      [&count_seen, &done](std::shared_ptr<int> argument) {
        // Only the moved-out argument holds the token now: the record kept nothing.
        count_seen = argument.use_count();
        argument.reset();
        done.Set();
      },
      std::move(token)));
  done.Wait();
  EXPECT_EQ(count_seen, 1);
  EXPECT_TRUE(watch.expired());
}

TEST(StartTaskTest, RefusedThreadReportsFalseAndFreesTheArguments) {
  auto token = std::make_shared<int>(1);
  bool ran = false;
  bool started = StartTask(
      [](std::function<void()>) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      },
      [&ran](std::shared_ptr<int>) { ran = true; }, token);
  EXPECT_FALSE(started);
  EXPECT_FALSE(ran);
  EXPECT_EQ(token.use_count(), 1);
}

TEST(StartTaskTest, ThrowingTaskStillCountsItselfOut) {
  std::atomic<int32_t> pending_tasks{0};
  Signal entered, may_throw, left;
  ASSERT_TRUE(StartTask(
      StartDetachedThread,
      [](std::atomic<int32_t>& pending_tasks, Signal& entered, Signal& may_throw, Signal& left) {
        struct SignalOnExit {
          Signal& signal;
          ~SignalOnExit() { signal.Set(); }
        } on_exit{left};
        PendingTaskGuard counted(pending_tasks);
        entered.Set();
        may_throw.Wait();
        throw std::runtime_error("task failed");
      },
      std::ref(pending_tasks), std::ref(entered), std::ref(may_throw), std::ref(left)));
  entered.Wait();
  EXPECT_EQ(pending_tasks.load(), 1);
  may_throw.Set();
  left.Wait();
  EXPECT_EQ(pending_tasks.load(), 0);
}

TEST(PendingTaskGuardTest, CountsWhileAliveAndOnExceptions) {
  std::atomic<int32_t> pending_tasks{0};
  {
    PendingTaskGuard first(pending_tasks);
    EXPECT_EQ(pending_tasks.load(), 1);
    {
      PendingTaskGuard second(pending_tasks);
      EXPECT_EQ(pending_tasks.load(), 2);
    }
    EXPECT_EQ(pending_tasks.load(), 1);
  }
  EXPECT_EQ(pending_tasks.load(), 0);
  try {
    PendingTaskGuard counted(pending_tasks);
    throw std::runtime_error("left early");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(pending_tasks.load(), 0);
}

}  // namespace
