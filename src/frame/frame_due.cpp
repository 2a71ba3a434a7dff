#include "frame/frame_due.h"

#include "render/overlays.h"

bool PointerChangesFrame(const RenderContext& context, PointF cursor) {
  const PointF drawn = context.shown.cursor;
  if (context.widgets.button_held) return cursor.x != drawn.x || cursor.y != drawn.y;
  for (const ClickTarget& target : context.hits.targets) {
    // Compared target by target, so a move within one target asks for nothing, while a step from
    // one target onto its neighbour does.
    if (RectContains(target.rect, cursor.x, cursor.y) != RectContains(target.rect, drawn.x, drawn.y)) return true;
  }
  return false;
}

namespace {

// The progress bars of the page on screen, where only the lookup's progress moved.
RectF ProgressBars(const FramePage& page, float progress) {
  RectF bars;
  for (const ResolvedBlock& resolved : page.blocks) {
    if (resolved.kind != BlockKind::kProgress || !resolved.block.visible) continue;
    bars = UnionOf(bars, Inflated(LayOutProgressBlock(resolved, progress).bar, kAntialiasMargin));
  }
  return bars;
}

// The flow on screen and the flow now differ in the lookup's progress alone.
bool OnlyProgressMoved(const DrawnFlow& shown, const DrawnFlow& now) {
  DrawnFlow moved = shown;
  // With the progress evened out, a difference in anything else still makes the two flows unequal.
  moved.lookup_progress = now.lookup_progress;
  return moved == now;
}

}  // namespace

FrameRegion UnionOf(const FrameRegion& a, const FrameRegion& b, SizeF size) {
  if (a.whole || b.whole) return kWholeWindow;
  const RectF area = UnionOf(a.area, b.area);
  if (!IsEmptyRect(area) && area.left <= 0 && area.top <= 0 && area.right >= size.width &&
      area.bottom >= size.height) {
    return kWholeWindow;
  }
  return FrameRegion{false, area};
}

FrameRegion StaleRegion(const RenderContext& context, const SessionState& session, Tick now, PointF cursor) {
  const ShownFrame& shown = context.shown;
  if (!shown.drawn || shown.occluded) return kWholeWindow;
  FrameRegion region;
  const DrawnFlow& flow = session;
  if (flow != shown.flow) {
    if (!OnlyProgressMoved(shown.flow, flow)) return kWholeWindow;
    region.area = ProgressBars(shown.page, flow.lookup_progress);
  }
  if (PointerChangesFrame(context, cursor)) return kWholeWindow;
  const SizeF size = context.surface ? context.surface->Size() : SizeF{};
  return UnionOf(region, FrameRegion{false, AreaDueBy(shown.schedule, now)}, size);
}

bool FrameDue(const RenderContext& context, const SessionState& session, Tick now, PointF cursor) {
  return !IsNothing(StaleRegion(context, session, now, cursor));
}

void FramePresented(RenderContext& context, FramePresentation presentation) {
  context.shown.occluded = presentation == FramePresentation::kOccluded;
}
