#pragma once
// DPI awareness and the DPI questions the program asks. Every function that newer systems
// added is looked up at run time, so the program still starts on Windows 7.

#include <windows.h>

#include <cstdint>

// Per-monitor aware where the system offers it, otherwise system aware.
void MakeProcessDpiAware();

// Effective DPI of the monitor under the cursor; the screen's DPI, or 96, where that is unknown.
int32_t DpiOfMonitorAtCursor();

// DPI of a window, or of the screen when the window is null or the system cannot tell; never 0.
UINT QueryWindowDpi(HWND window);

// The outer window size: 900 by 600 design units at `dpi` (96 when `dpi` is 0).
SIZE ScaledWindowSize(int32_t dpi);
