#pragma once
// The bounded wait for running shop tasks when the program ends. The Win32 layer closes the
// transport before it and uninitialises COM, starts the watchdog and ends the process after.

#include "platform/desktop.h"
#include "session/session_state.h"

// Polls pending_tasks every 20 ms until it is 0 or 1500 ms have passed since the wait
// began, then pauses 100 ms more.
void WaitForPendingTasks(SessionState& session, Desktop& desktop);
