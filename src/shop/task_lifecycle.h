#pragma once
// The shop tasks as a whole, as the exit sequence sees them: how many still run, and whether
// the program is closing, in which case they stop waiting for replies.

#include <atomic>
#include <cstdint>

struct TaskLifecycle {
  std::atomic<int32_t> pending{0};   // tasks still running, for the exit wait
  std::atomic<bool> closing{false};  // set once at exit
};
