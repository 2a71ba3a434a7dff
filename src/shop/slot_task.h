#pragma once
// The start and the run of a task that hands its result over through a TaskSlot: the same
// for every task, so that a refused thread or an exception ends each of them the same way.

#include <optional>
#include <utility>

#include "net/exchange_deadline.h"
#include "shop/background_task.h"
#include "shop/task_lifecycle.h"
#include "shop/task_slot.h"

// Starts function(args...) on a thread of `start` for run `run` of `slot`. When no thread
// can be started the run ends at once: with `refused` published when given (the action then
// reads as failed), otherwise without a result. False then.
template <typename Result, typename Function, typename... Args>
bool StartSlotTask(const ThreadStart& start, TaskSlot<Result>& slot, typename TaskSlot<Result>::Run run,
                   const std::optional<Result>& refused, Function&& function, Args&&... args) {
  if (StartTask(start, std::forward<Function>(function), std::forward<Args>(args)...)) return true;
  if (refused) {
    slot.Publish(run, *refused);
  } else {
    slot.End(run);
  }
  return false;
}

// The body of such a task: counted in `lifecycle.pending` while it runs; `work()` gives the
// result published for `run`, and a `work` left by an exception publishes `failure` instead,
// so that the slot never stays running. True when the result was published (the run was
// still current).
template <typename Result, typename Work>
bool RunSlotTask(TaskLifecycle& lifecycle, TaskSlot<Result>& slot, typename TaskSlot<Result>::Run run,
                 Work&& work, const Result& failure) {
  PendingTaskGuard counted(lifecycle.pending);
  FailureUnlessPublished failed([&] { slot.Publish(run, failure); });
  const bool published = slot.Publish(run, work());
  failed.Dismiss();
  return published;
}
