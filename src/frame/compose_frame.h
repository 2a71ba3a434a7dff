#pragma once
// One frame of the main window: the page that the session names, adapted to the purchase, then
// drawn block by block. The adapted page is kept with the context and made again only when
// the drawn part of the flow state or the order details it came from have changed.
//
// The frame bracket stays with the platform, which owns the render target: it plans the frame
// (PlanFrame), begins the draw, clips to the planned part unless it is whole, clears to opaque
// white, calls ComposeFrame when a render context exists, ends the draw, runs EndFrame on the
// context's widget state and re-creates the target after a device loss. Without a context the
// frame is only the white clear.

#include "frame/frame_due.h"
#include "frame/render_context.h"
#include "gfx/draw_types.h"
#include "session/session_state.h"

// What a frame at `now` draws: what the platform was asked to draw (`asked`: the whole window,
// or a part that was exposed or invalidated, in DIPs) together with what is due now
// (StaleRegion). New order details make it whole. Keeps the adapted page up to date.
FrameRegion PlanFrame(RenderContext& context, SessionState& session, Tick now, PointF cursor,
                      const FrameRegion& asked);

// `now` is the frame's tick; `cursor` the cursor position in DIPs (CursorDip). Reads the
// order details from `context.order_info`; otherwise user interface thread state only.
// Records what it drew from in `context.shown`. When the platform clips the frame to a part of
// the window, the blocks that drew wholly outside it in the last whole frame are not drawn:
// what is outside the part is left as it was, and what is inside is drawn exactly as a whole
// frame would draw it. Every frame, whole or not, records the targets and the reader's objects
// (`context.hits`) of the whole page, as a whole frame at that moment would.
// `region` is what PlanFrame returned (the whole window unless given).
void ComposeFrame(RenderContext& context, SessionState& session, Tick now, PointF cursor,
                  const FrameRegion& region = kWholeWindow);
