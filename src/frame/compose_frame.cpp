#include "frame/compose_frame.h"

#include "frame/block_pass.h"
#include "frame/page_rules.h"

namespace {

// Adapts the page again when the drawn part of the flow or the order details it came from have
// changed. True when new order details arrived.
bool KeepPageCurrent(RenderContext& context, SessionState& session) {
  ShownFrame& shown = context.shown;
  const DrawnFlow& flow = session;
  const bool details_changed = session.page() == Page::kOrder && context.order_info &&
                               RefreshOrderDetails(*context.order_info, shown.details);
  if (!shown.drawn || details_changed || flow != shown.flow) {
    shown.page = PrepareFramePage(session, shown.details);
    shown.flow = flow;
    shown.drawn = true;
  }
  return details_changed;
}

}  // namespace

FrameRegion PlanFrame(RenderContext& context, SessionState& session, Tick now, PointF cursor,
                      const FrameRegion& asked) {
  // Asked before the page follows the flow: what changed is judged against the frame on screen.
  const FrameRegion due = StaleRegion(context, session, now, cursor);
  const SizeF size = context.surface ? context.surface->Size() : SizeF{};
  if (KeepPageCurrent(context, session)) return kWholeWindow;
  return UnionOf(due, asked, size);
}

void ComposeFrame(RenderContext& context, SessionState& session, Tick now, PointF cursor,
                  const FrameRegion& region) {
  KeepPageCurrent(context, session);
  context.shown.cursor = cursor;
  DrawPageBlocks(context, session, context.shown.page, FrameInputs{now, cursor, region});
}
