#pragma once
// The main window: its class, its creation at the DPI-scaled size, and its window procedure.

#include <windows.h>

#include <string>

struct SessionState;

extern const wchar_t kMainWindowClass[];  // "Direct2DAppWindow"

bool RegisterMainWindowClass(HINSTANCE instance);

// Sizes the window for the DPI of the monitor under the cursor (stored in the session),
// centres it on that monitor's work area and creates it; null on failure.
HWND CreateMainWindow(HINSTANCE instance, SessionState& session);

// Icon group 1 at 32 and 16 pixels as the window's big and small icons.
void SetMainWindowIcons(HINSTANCE instance, HWND window);
