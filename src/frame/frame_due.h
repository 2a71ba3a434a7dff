#pragma once
// Frames on demand: the one question the window asks after each tick and pointer move, "which
// part of the window is stale now?", the part that no longer shows the program as it is. A frame
// is due when some part is stale; a window at rest draws nothing, and a frame that only a moving
// part made due draws only that part.

#include "frame/render_context.h"
#include "gfx/draw_types.h"
#include "session/session_state.h"

// Which part of the window a frame draws. `whole`: all of it; otherwise `area` (DIPs), which
// is empty when nothing is to be drawn.
struct FrameRegion {
  bool whole = false;
  RectF area;
};

inline constexpr FrameRegion kWholeWindow{true, {}};

inline bool IsNothing(const FrameRegion& region) { return !region.whole && IsEmptyRect(region.area); }

// Both regions drawn in one frame. An area that reaches past the window's `size` counts as
// the whole window.
FrameRegion UnionOf(const FrameRegion& a, const FrameRegion& b, SizeF size);

// The stale part: what the window must draw now to show the program as it is. The whole window
// when no frame has been drawn yet, the last one drawn was never seen (its presentation was
// occluded), the part of the purchase flow a frame is drawn from (DrawnFlow) is no longer the
// one on screen, or the pointer at `cursor` changes what the frame shows (PointerChangesFrame).
// Only the rectangles of the scheduled changes due by `now` (the caret's box, the spinner's
// square, the toast's box at its end, the whole window during a fade or a failed picture's
// retry), and the progress bars when the lookup's progress is all that moved. Nothing at rest:
// the flow's bookkeeping (the payment poll's times, the watched orders) asks for no frame.
// Changes that other threads hand over outside the flow state (pictures, order details) ask the
// window for a whole frame themselves.
FrameRegion StaleRegion(const RenderContext& context, const SessionState& session, Tick now, PointF cursor);

// Whether a frame is due: some part is stale.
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
