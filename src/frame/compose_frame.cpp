#include "frame/compose_frame.h"

#include "frame/block_pass.h"
#include "frame/page_rules.h"

void ComposeFrame(RenderContext& context, SessionState& session, Tick now, PointF cursor) {
  const FramePage page = PrepareFramePage(session);
  DrawPageBlocks(context, session, page, FrameInputs{now, cursor});
}
