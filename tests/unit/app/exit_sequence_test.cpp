/*
 * Runs the waiting and ending steps of the program's exit against a fake clock, so no real time
 * passes. Each sleep advances the clock and calls back into the test, which can finish the tasks
 * or note the state at that moment. The recorded sleeps and steps are then compared in order.
 */
#include "app/exit_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_desktop.h"

namespace {

// The expected sleeps: one of 20 ms for each poll, then a last one of 100 ms. Polls(3) is 20, 20,
// 20, 100.
std::vector<uint32_t> Polls(size_t count) {
  std::vector<uint32_t> sleeps(count, 20);
  sleeps.push_back(100);
  return sleeps;
}

struct ExitCase {
  const char* name;
  uint32_t start_tick;
  int32_t pending;
  uint32_t tasks_end_after_ms;  // 0: never
  std::vector<uint32_t> sleeps;
};

TEST(ExitSequenceTest, WaitsForTasksAtMostAboutOneAndAHalfSeconds) {
  // Tasks that end after 50 ms are noticed at the third poll, at 60 ms. The limit is 75 polls,
  // 1500 ms.
  const ExitCase cases[] = {
      {"no tasks", 1000, 0, 0, Polls(0)},
      {"tasks end after 60 ms", 1000, 2, 60, Polls(3)},
      {"tasks end after 50 ms", 1000, 1, 50, Polls(3)},
      {"tasks never end", 1000, 3, 0, Polls(75)},
      {"tick wraps during the wait", 0xFFFFFF00u, 1, 0, Polls(75)},
      {"tasks end just before the limit", 5, 1, 1480, Polls(74)},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TaskLifecycle tasks;
    tasks.pending = c.pending;
    FakeDesktop desktop;
    desktop.now = c.start_tick;
    desktop.on_sleep = [&](uint32_t now) {
      if (c.tasks_end_after_ms != 0 && now - c.start_tick >= c.tasks_end_after_ms) tasks.pending = 0;
    };
    WaitForPendingTasks(tasks, desktop);
    EXPECT_EQ(desktop.sleeps, c.sleeps);
  }
}

// The transport closes before the wait, the platform shuts down after it, and the process is
// ended outright with the exit code as the very last step.
TEST(ExitSequenceTest, EndsTheProcessOutrightAfterTheBoundedWait) {
  TaskLifecycle tasks;
  tasks.pending = 1;  // a task that never ends
  FakeDesktop desktop;
  desktop.now = 1000;
  std::vector<std::string> steps;
  desktop.on_sleep = [&](uint32_t) {
    if (steps.empty()) steps.push_back(tasks.closing.load() ? "wait, closed" : "wait, open");
  };
  EndProgram(tasks, desktop, 7,
             ExitSteps{[&] { steps.push_back("shut down at " + std::to_string(desktop.now)); },
                       [&](uint32_t code) { steps.push_back("end " + std::to_string(code)); }});
  // 1000 at the start, 1500 of polling and the last 100 make 2600.
  EXPECT_EQ(steps, (std::vector<std::string>{"wait, closed", "shut down at 2600", "end 7"}));
}

}  // namespace
