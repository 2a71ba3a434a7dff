#pragma once
// The process-wide objects of the Windows program. They live in static storage and are never
// destroyed: the program ends with ExitProcess while background tasks may still use them.

class Desktop;
class HttpTransport;
struct SessionState;

SessionState& AppSession();
HttpTransport& AppTransport();
Desktop& AppDesktop();
