#pragma once
// The main window: its class, its creation at the DPI-scaled size, and its window procedure.

#include <windows.h>

#include <string>

struct SessionState;
struct UiContext;

extern const wchar_t kMainWindowClass[];  // "Direct2DAppWindow"

// What the core's handlers reach now; the widgets are those of the current render context,
// which a device loss may replace between two messages.
UiContext CurrentUi(SessionState& session);

bool RegisterMainWindowClass(HINSTANCE instance);

// Sizes the window for the DPI of the monitor under the cursor (stored in the session),
// centres it on that monitor's work area and creates it; null on failure.
HWND CreateMainWindow(HINSTANCE instance, SessionState& session);

// A close that proceeds (either close path, or the end of a discount offer): the open lists
// close, the window leaves the screen at once and is destroyed; its WM_DESTROY stops the tick
// and ends the message loop. Nothing is left on screen while the exit then waits for the shop
// tasks; the graphics are released after that wait (wWinMain).
void DestroyMainWindowAtOnce(HWND window);

// Icon group 1 at 32 and 16 pixels as the window's big and small icons.
void SetMainWindowIcons(HINSTANCE instance, HWND window);
