#pragma once
// The end of the program after its message loop: the transport closes, running shop tasks get a
// bounded wait, the platform is shut down, and the process ends at once. Ending it outright
// (not through the normal exit, whose DLL detach routines may block) means nothing can hang it
// with the product's mutex still held: every later start would then exit silently.

#include <cstdint>
#include <functional>

#include "base/desktop.h"
#include "shop/task_lifecycle.h"

// Polls tasks.pending every 20 ms until it is 0 or 1500 ms have passed since the wait
// began, then pauses 100 ms more.
void WaitForPendingTasks(TaskLifecycle& tasks, Desktop& desktop);

struct ExitSteps {
  std::function<void()> shut_down;                      // graphics released, COM uninitialised
  std::function<void(uint32_t exit_code)> end_process;  // ends the process; does not return
};

// Sets tasks.closing, waits for the shop tasks, shuts the platform down and ends the process
// with `exit_code`.
void EndProgram(TaskLifecycle& tasks, Desktop& desktop, uint32_t exit_code, const ExitSteps& steps);
