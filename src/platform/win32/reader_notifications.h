#pragma once
// After each frame, what changed for a screen reader since the frame before, raised as
// system events (NotifyWinEvent) on the client area with the objects' reader ids as child ids.

#include <windows.h>

struct PageHits;

// On the window's thread, after the frame is presented: compares the frame's objects with those
// of the frame before it and raises one event per change.
void RaiseReaderEvents(HWND window, const PageHits& frame);

// The window got the keyboard back (WM_SETFOCUS): the focus event for the object of the last
// frame that holds the focus, or for the client area when none does, so that a reader returning
// to the window says where the buyer is.
void RaiseFocusRegained(HWND window, const PageHits& frame);
