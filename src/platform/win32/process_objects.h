#pragma once
// The process-wide objects of the Windows program. They live in static storage and are never
// destroyed: the program ends with TerminateProcess while background tasks may still use them.

class Desktop;
class HttpTransport;
struct SessionState;
struct ShopContext;

SessionState& AppSession();
HttpTransport& AppTransport();
Desktop& AppDesktop();

// The shop's record: the product (the session's start-up part), the transport, the process's
// runtime pictures, the system tick, a repaint of the main window (safe from any thread), and
// the tasks' slots and counters.
ShopContext& AppShop();
