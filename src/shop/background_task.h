#pragma once
// Shop actions after start-up run as detached background tasks so that the user interface
// thread never waits for the network. A task gets copies of its arguments when it starts, so
// later edits of the shared state do not reach it. Pass process-wide objects (a task's slot,
// the transport) by pointer or std::ref; they live for the whole process.

#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/thread_start.h"

// One run of a task function with the copies of its arguments; owned by the task's thread
// from the start until the arguments have been moved out.
template <typename Function, typename... Args>
struct BackgroundTask {
  Function function;
  std::tuple<Args...> args;
};

// Runs function(args...) on a thread started by `start` (StartDetachedThread in the program:
// detached, nobody joins it). Returns false when the start refuses the thread (or there is no
// memory for the task): the task has not run and never will, so the caller undoes what it set
// for it (its in-flight flag) and the action is treated as failed.
template <typename Function, typename... Args>
bool StartTask(const ThreadStart& start, Function&& function, Args&&... args) {
  using Task = BackgroundTask<std::decay_t<Function>, std::decay_t<Args>...>;
  try {
    // ThreadStart takes a copyable body; the task's record cannot be copied, so it is shared.
    auto task = std::make_shared<std::unique_ptr<Task>>(std::make_unique<Task>(
        Task{std::forward<Function>(function), std::tuple<std::decay_t<Args>...>(std::forward<Args>(args)...)}));
    start([task] {
      auto function = std::move((*task)->function);
      auto args = std::move((*task)->args);
      task->reset();
      try {
        std::apply(std::move(function), std::move(args));
      } catch (...) {
        // A task that fails this way leaves its failure values; an exception escaping a
        // detached thread would end the whole program.
      }
    });
  } catch (...) {
    // A refused thread (std::system_error) or no memory for the task's record: either way the
    // task never runs, and the caller must not be left with its in-flight flag set.
    return false;
  }
  return true;
}

// Runs `publish_failure` on destruction unless Dismiss was called: a task that is left by an
// exception before publishing its outcome then reads as a failed run, instead of leaving its
// in-flight flag set for good. The failure publication must not throw.
template <typename PublishFailure>
class FailureUnlessPublished {
 public:
  explicit FailureUnlessPublished(PublishFailure publish_failure)
      : publish_failure_(std::move(publish_failure)) {}
  ~FailureUnlessPublished() {
    if (armed_) publish_failure_();
  }
  FailureUnlessPublished(const FailureUnlessPublished&) = delete;
  FailureUnlessPublished& operator=(const FailureUnlessPublished&) = delete;
  void Dismiss() { armed_ = false; }

 private:
  PublishFailure publish_failure_;
  bool armed_ = true;
};

// Counts a running shop task in `pending_tasks` from construction to destruction, also when
// the task is left by an exception, so that the exit wait never waits for a task that is gone.
class PendingTaskGuard {
 public:
  explicit PendingTaskGuard(std::atomic<int32_t>& pending_tasks);
  ~PendingTaskGuard();
  PendingTaskGuard(const PendingTaskGuard&) = delete;
  PendingTaskGuard& operator=(const PendingTaskGuard&) = delete;

 private:
  std::atomic<int32_t>& pending_tasks_;
};
