#include "app/exit_sequence.h"

namespace {
constexpr uint32_t kTaskWaitLimitMs = 1500;
constexpr uint32_t kTaskPollMs = 20;
constexpr uint32_t kFinalPauseMs = 100;
}  // namespace

void WaitForPendingTasks(SessionState& session, Desktop& desktop) {
  const Tick started = desktop.TickMs();
  while (session.pending_tasks.load() > 0) {
    // Unsigned subtraction keeps the limit right across the tick counter's wrap.
    if (static_cast<Tick>(desktop.TickMs() - started) >= kTaskWaitLimitMs) break;
    desktop.SleepMs(kTaskPollMs);
  }
  desktop.SleepMs(kFinalPauseMs);
}

void EndProgram(SessionState& session, Desktop& desktop, uint32_t exit_code, const ExitSteps& steps) {
  session.transport_closing.store(true);
  WaitForPendingTasks(session, desktop);
  steps.shut_down();
  steps.end_process(exit_code);
}
