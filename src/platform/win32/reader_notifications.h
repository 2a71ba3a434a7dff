#pragma once
// After each whole frame, what changed for a screen reader since the frame before, raised as
// system events (NotifyWinEvent) on the client area with child id = object index + 1.

#include <windows.h>

struct PageHits;

// On the window's thread, after the frame is presented: compares the frame's objects with those
// of the frame before it and raises one event per change.
void RaiseReaderEvents(HWND window, const PageHits& frame);
