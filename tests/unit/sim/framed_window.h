#pragma once
// The main window's part in frames, played as the platform plays it: an input message asks for
// the whole window, a tick runs the page flow and asks for the part StaleRegion names, a task that
// hands something over asks for the whole window, and a paint plans the frame, widens its part
// to whole pixels, draws it, ends it (the widgets forget its press and release, it counts as
// shown) and tells the reader what changed since the frame it was last told.

#include "access/reader_events.h"
#include "frame/frame_due.h"
#include "frame/render_context.h"
#include "frame/whole_pixels.h"
#include "gfx/recording_surface.h"
#include "purchase/ui_context.h"
#include "shop/shop_context.h"
#include "sim/frame_differential.h"

class FramedWindow {
 public:
  // `ui` names the session, the shop, the widgets and the hits of `context`, which draws into
  // `surface`. The shop's repaint requests come here.
  FramedWindow(UiContext& ui, RenderContext& context, RecordingSurface& surface);

  // An input message (a key, a character, a press, a release, the wheel): the whole window.
  void Invalidate() { asked_ = kWholeWindow; }
  // WM_MOUSEMOVE: a frame only when the pointer lights a target up or down, or drags.
  void MovePointer(PointF at);
  // WM_TIMER.
  void Timer(Tick now);
  // Whether a frame was asked for and not drawn yet.
  bool FrameAsked() const { return !IsNothing(asked_); }
  // WM_PAINT when a frame was asked for (drawn into the surface, whose commands are then the
  // frame's alone); otherwise a step that draws nothing.
  FrameStep Paint(Tick now);

  PointF cursor() const { return cursor_; }
  // Whether a frame's step keeps the widget state and shown frame its paint began with, for the
  // frame differential (a copy of both every frame; a run that does not check frames skips it).
  void KeepPaintState(bool keep) { keep_paint_state_ = keep; }

 private:
  UiContext& ui_;
  RenderContext& context_;
  RecordingSurface& surface_;
  FrameRegion asked_{true, {}};  // the window starts with all of it to draw
  PointF cursor_{-100, -100};
  ToldReading told_;
  bool keep_paint_state_ = true;
};
