/*
 * Ends the program in a fixed order: the closing flag is set before the wait, and the platform is
 * shut down only after it, so tasks that finish during the wait still have the platform.
 */
#include "app/exit_sequence.h"

namespace {
constexpr uint32_t kTaskWaitLimitMs = 1500;
constexpr uint32_t kTaskPollMs = 20;
constexpr uint32_t kFinalPauseMs = 100;
}  // namespace

void WaitForPendingTasks(TaskLifecycle& tasks, Desktop& desktop) {
  const uint32_t started = desktop.TickMs();
  while (tasks.pending.load() > 0) {
    // Unsigned subtraction keeps the limit right across the tick counter's wrap.
    if (static_cast<uint32_t>(desktop.TickMs() - started) >= kTaskWaitLimitMs) break;
    desktop.SleepMs(kTaskPollMs);
  }
  // Slept after either way out of the loop, so an exit with no pending task also takes this long.
  desktop.SleepMs(kFinalPauseMs);
}

void EndProgram(TaskLifecycle& tasks, Desktop& desktop, uint32_t exit_code, const ExitSteps& steps) {
  tasks.closing.store(true);
  WaitForPendingTasks(tasks, desktop);
  steps.shut_down();
  steps.end_process(exit_code);
}
