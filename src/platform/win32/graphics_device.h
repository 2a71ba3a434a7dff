#pragma once
// The Direct2D factory and the render target of the main window. Everything here runs on the
// user interface thread. Drawing units are DIPs: the target carries the window's DPI.

#include <windows.h>

struct SessionState;

// Creates (or re-creates) the factory and the render target at the session's DPI. Tells the
// user which stage failed and returns false on failure.
bool CreateGraphicsDevice(HWND window, SessionState& session);

// After creation: when the window's own DPI differs from the one chosen at start-up (it opened
// on another monitor), adopt it and resize the window to match, without moving it.
void AdoptWindowDpi(HWND window, SessionState& session);

void ResizeGraphicsDevice(HWND window);

// One frame: cleared to white. Re-creates the target when the device was lost.
void DrawFrame(HWND window, SessionState& session);

void ReleaseGraphicsDevice();
