#pragma once
// Frames on demand: the one question the window asks after each tick and pointer move, "does
// the window need a new frame now?". A window at rest draws nothing.

#include "frame/render_context.h"
#include "gfx/draw_types.h"
#include "session/session_state.h"

// True when no frame has been drawn yet, the last one drawn was never seen (its presentation
// was occluded), the part of the purchase flow a frame is drawn from (DrawnFlow) is no longer
// the one on screen, something on screen asked for a frame by `now` (the caret, the spinner, a
// fade, the toast's end, a failed picture's retry), or the pointer at `cursor` changes what the
// frame shows (PointerChangesFrame). The flow's bookkeeping (the payment poll's times, the
// watched orders) asks for none. Changes that other threads hand over outside the flow state
// (pictures, order details) ask for their frame themselves.
bool FrameDue(const RenderContext& context, const SessionState& session, Tick now, PointF cursor);

// How the presentation of a frame ended (the platform's EndDraw).
enum class FramePresentation {
  kShown,     // it reached the screen
  kOccluded,  // the window could not be seen (a locked session, a covering window): nobody saw it
};

// After the frame bracket, what became of the frame just drawn into `context`. A frame
// presented while occluded does not count as shown: a frame stays due until one is shown, so
// that what it carried (a paid order, a picture handed over) is drawn again once the window
// can be seen. How often an occluded window tries is the platform's choice.
void FramePresented(RenderContext& context, FramePresentation presentation);

// True when the pointer at `cursor` would be drawn differently from the frame on screen: it
// entered or left one of the frame's targets, or it moved while the button is held (a
// selection or a scrollbar follows it).
bool PointerChangesFrame(const RenderContext& context, PointF cursor);
