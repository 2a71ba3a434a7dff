#include "sim/framed_window.h"

#include "frame/compose_frame.h"
#include "purchase/tick.h"
#include "widgets/widget_state.h"

namespace {

// The window runs at 96 dpi: a DIP is a pixel.
constexpr float kPixelsADip = 1.0f;

}  // namespace

FramedWindow::FramedWindow(UiContext& ui, RenderContext& context, RecordingSurface& surface)
    : ui_(ui), context_(context), surface_(surface) {
  ui_.shop->request_repaint = [this] { Invalidate(); };
}

void FramedWindow::MovePointer(PointF at) {
  cursor_ = at;
  if (PointerChangesFrame(context_, at)) Invalidate();
}

void FramedWindow::Timer(Tick now) {
  OnTick(ui_, now);
  const FrameRegion due = StaleRegion(context_, *ui_.session, now, cursor_);
  // The system merges what was invalidated into one rectangle to paint.
  if (!IsNothing(due))
    asked_ = UnionOf(asked_, InWholePixels(due, surface_.Size(), kPixelsADip), surface_.Size());
}

FrameStep FramedWindow::Paint(Tick now) {
  FrameStep step;
  step.now = now;
  step.cursor = cursor_;
  if (IsNothing(asked_)) return step;
  const FrameRegion asked = asked_;
  asked_ = FrameRegion{};
  SessionState& session = *ui_.session;
  if (keep_paint_state_) {
    step.widgets = context_.widgets;
    step.shown = context_.shown;
  }
  step.region =
      InWholePixels(PlanFrame(context_, session, now, cursor_, asked), surface_.Size(), kPixelsADip);
  surface_.ClearCommands();
  ComposeFrame(context_, session, now, cursor_, step.region);
  EndFrame(context_.widgets);
  FramePresented(context_, FramePresentation::kShown);
  step.drawn = true;
  step.commands = &surface_.commands();
  step.events = ReaderEventsAfterFrame(told_, context_.hits);
  return step;
}
