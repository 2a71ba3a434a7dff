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

// The order tasks' context: the session, the transport, the process's runtime pictures, the
// system tick, and a repaint of the main window (safe from any thread).
ShopContext& AppShop();
