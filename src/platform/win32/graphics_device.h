#pragma once
// The Direct2D, DirectWrite and WIC factories, the render target of the main window, its
// drawing surface and the render context that lives and dies with the target. Everything here
// runs on the user interface thread. Drawing units are DIPs: the target carries the window's DPI.

#include <windows.h>

#include <cstdint>

#include "frame/frame_due.h"
#include "gfx/draw_types.h"
#include "session/session_state.h"

struct RenderContext;

// Creates (or re-creates) the factories, the render target at the window's DPI (WindowDpi, the
// window's own when not yet set) and a fresh render context. Tells the user which stage failed
// and returns false on failure; what earlier stages made stays.
bool CreateGraphicsDevice(HWND window);

// After creation: when the window's own DPI differs from the one chosen at start-up (it opened
// on another monitor), adopt it and resize the window to match, without moving it.
void AdoptWindowDpi(HWND window);

// The window's client area changed: the target follows it. Invalidates the window.
void ResizeGraphicsDevice(HWND window);

// WM_DPICHANGED: the new DPI is the high word of wparam (96 when 0); the window moves to the
// suggested rectangle when there is one. Invalidates the window.
void ChangeGraphicsDpi(HWND window, WPARAM wparam, const RECT* suggested);

// The current render context; null before creation, after a failed re-creation and after release.
RenderContext* CurrentRenderContext();

// Whether a frame drawn now could be seen: not while the window is minimised or the target
// reports it occluded.
bool FrameVisible(HWND window);

// Whether the tick should ask for a frame: when one would be visible, except that after a frame
// whose presentation was occluded only one probe frame is asked for every 500 ms, until a frame
// presents again or the window is resized. Paints that arrive for other reasons are drawn.
bool TickMayAskForFrame(HWND window, Tick now);

// The part of the client area (physical pixels, widened to whole ones) that a frame region
// covers.
RECT FramePixels(HWND window, const FrameRegion& region);

// Marks the part of the window that the region covers for the next paint; nothing for nothing.
void InvalidateFrame(HWND window, const FrameRegion& region);

// One frame for a paint of `painted` (the paint's rectangle, physical pixels): plan it with
// the context (the part asked for and what is due now), begin, clip to that part unless it is
// the whole window, clear to white, compose the page when a render context exists, end, clear
// the widgets' pending events, tell the context whether the frame was seen (FramePresented: an
// occluded one stays due) and re-create everything after a device loss.
void DrawFrame(HWND window, SessionState& session, Tick now, PointF cursor, const RECT& painted);

// Destroys the render context, then releases the target and the factories (in that order).
// At the end the program runs it after its message loop, when the window is already gone.
void ReleaseGraphicsDevice();

// The main window's DPI (0 before it is known), which the window sets when it is created for
// the monitor it opens on; the graphics follow it from then on.
int32_t WindowDpi();
void SetWindowDpi(int32_t dpi);

// A mouse message coordinate (physical pixels) in DIPs: coordinate x 96 / dpi, rounded; a dpi
// of 0 counts as 96.
int32_t PixelToDip(int32_t coordinate, int32_t dpi);
