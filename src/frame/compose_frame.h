#pragma once
// One frame of the main window: the page that the session names, adapted to the purchase, then
// drawn block by block. The adapted page is kept with the context and made again only when
// the drawn part of the flow state or the order details it came from have changed.
//
// The frame bracket stays with the platform, which owns the render target: it begins the
// draw, clears to opaque white, calls ComposeFrame when a render context exists, ends the
// draw, runs EndFrame on the context's widget state and re-creates the target after a device
// loss. Without a context the frame is only the white clear.

#include "frame/render_context.h"
#include "gfx/draw_types.h"
#include "session/session_state.h"

// `now` is the frame's tick; `cursor` the cursor position in DIPs (CursorDip). Reads the
// order details from `context.order_info`; otherwise user interface thread state only.
// Records what it drew from in `context.shown`.
void ComposeFrame(RenderContext& context, SessionState& session, Tick now, PointF cursor);
