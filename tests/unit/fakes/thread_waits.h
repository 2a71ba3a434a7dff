#pragma once
// Waiting on other threads in a test: a gate the test opens, and polls that never measure how
// fast anything is.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Whoever passes waits here until the test opens it; counts who arrived.
class Gate {
 public:
  void Pass() {
    std::unique_lock<std::mutex> hold(lock_);
    ++arrived_;
    changed_.notify_all();
    changed_.wait(hold, [&] { return open_; });
  }
  void Open() {
    std::lock_guard<std::mutex> hold(lock_);
    open_ = true;
    changed_.notify_all();
  }
  void WaitForArrivals(int count) {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return arrived_ >= count; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool open_ = false;
  int arrived_ = 0;
};

// Polls until the condition holds. The long bound only keeps a broken test from hanging the
// suite; nothing here measures how fast a task is.
template <typename Condition>
bool Eventually(Condition condition) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Checks for a while that a condition does not become true, e.g. that a task blocked on a lock
// the test holds publishes nothing. It cannot fail for a correct task, however slow; a faulty
// one is caught when it gets that far within the time.
template <typename Condition>
bool StaysFalse(Condition condition) {
  for (int i = 0; i < 100; ++i) {
    if (condition()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return !condition();
}
