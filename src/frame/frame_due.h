#pragma once
// Frames on demand: the one question the window asks after each tick and pointer move, "does
// the window need a new frame now?". A window at rest draws nothing.

#include "frame/render_context.h"
#include "gfx/draw_types.h"
#include "session/session_state.h"

// True when no frame has been drawn yet, the purchase flow is no longer the one on screen,
// something on screen asked for a frame by `now` (the caret, the spinner, a fade, the toast's
// end), or the pointer at `cursor` changes what the frame shows (PointerChangesFrame).
// Changes that other threads hand over outside the flow state (pictures, order details) ask
// for their frame themselves.
bool FrameDue(const RenderContext& context, const SessionState& session, Tick now, PointF cursor);

// True when the pointer at `cursor` would be drawn differently from the frame on screen: it
// entered or left one of the frame's targets, or it moved while the button is held (a
// selection or a scrollbar follows it).
bool PointerChangesFrame(const RenderContext& context, PointF cursor);
