#include "frame/compose_frame.h"

#include "frame/block_pass.h"
#include "frame/page_rules.h"

void ComposeFrame(RenderContext& context, SessionState& session, Tick now, PointF cursor) {
  ShownFrame& shown = context.shown;
  const DrawnFlow& flow = session;
  const bool details_changed = session.page == Page::kOrder && context.order_info &&
                               RefreshOrderDetails(*context.order_info, shown.details);
  if (!shown.drawn || details_changed || flow != shown.flow) {
    shown.page = PrepareFramePage(session, shown.details);
    shown.flow = flow;
    shown.drawn = true;
  }
  shown.cursor = cursor;
  DrawPageBlocks(context, session, shown.page, FrameInputs{now, cursor});
}
