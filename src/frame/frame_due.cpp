#include "frame/frame_due.h"

bool PointerChangesFrame(const RenderContext& context, PointF cursor) {
  const PointF drawn = context.shown.cursor;
  if (context.widgets.button_held) return cursor.x != drawn.x || cursor.y != drawn.y;
  for (const ClickTarget& target : context.hits.targets) {
    if (RectContains(target.rect, cursor.x, cursor.y) != RectContains(target.rect, drawn.x, drawn.y)) return true;
  }
  return false;
}

bool FrameDue(const RenderContext& context, const SessionState& session, Tick now, PointF cursor) {
  const ShownFrame& shown = context.shown;
  if (!shown.drawn || shown.occluded) return true;
  if (static_cast<const DrawnFlow&>(session) != shown.flow) return true;
  if (FrameWantedBy(shown.schedule, now)) return true;
  return PointerChangesFrame(context, cursor);
}

void FramePresented(RenderContext& context, FramePresentation presentation) {
  context.shown.occluded = presentation == FramePresentation::kOccluded;
}
