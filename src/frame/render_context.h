#pragma once
// Everything one render target carries from frame to frame: the surface it draws on, the
// immediate-mode widget state and the bitmaps made on that surface, plus the services that
// picture lookups reach. One context per render target: when the target is re-created the
// context is replaced, so widget state and bitmaps start empty with it.

#include <vector>

#include "frame/page_hits.h"
#include "frame/page_rules.h"
#include "gfx/drawing_surface.h"
#include "gfx/frame_schedule.h"
#include "images/picture_cache.h"
#include "images/picture_services.h"
#include "widgets/popup_host.h"
#include "widgets/widget_state.h"

// What the frame on screen was drawn from. A new frame is due only when one of these no longer
// holds (FrameDue), and the adapted page is drawn again as long as the drawn part of the flow
// and the order details it was made from are the same.
struct ShownFrame {
  bool drawn = false;
  bool occluded = false;  // the last frame drawn was presented while occluded: it was never seen
  DrawnFlow flow;
  OrderDetails details;  // as the order page showed them
  FramePage page;        // adapted from `flow` and `details`
  PointF cursor;         // the pointer its hover was drawn with
  FrameSchedule schedule;  // when its moving parts (caret, spinner, fades, toast) change next,
                           // or a failed picture is tried again
};

struct RenderContext {
  DrawingSurface* surface = nullptr;  // borrowed: the render target's surface
  WidgetState widgets;
  PictureCache pictures;     // bitmaps, animation frames and placeholder made on `surface`
  PictureServices services;  // borrowed decoders, resources, transport and clock
  // Borrowed: the dropdowns' popup list windows, made and destroyed with this context (their
  // lists keep state in `widgets`). None: open lists are not shown.
  PopupHost* popups = nullptr;
  int32_t dpi = 96;  // the window's: where the popup lists are placed
  // Borrowed: the order details as order_info delivers them. None: the order page has none.
  const OrderInfoSlot* order_info = nullptr;
  // The clickable targets of the last frame drawn, replaced by every frame.
  PageHits hits;
  ShownFrame shown;
  // Where each block of `shown.page` drew in the last whole frame (by index; empty where it drew
  // nothing), so that a frame redrawing a part of the window can leave out the blocks elsewhere.
  std::vector<RectF> block_bounds;
  // The dropdown blocks of the last frame drawn, in drawing order; kept to reuse its memory.
  std::vector<const ResolvedBlock*> drawn_dropdowns;
};

// Gives every bitmap of the context back to its surface. Run before the surface goes away or
// the context is replaced.
inline void ReleaseRenderContext(RenderContext& context) {
  if (context.surface) ReleaseAll(context.pictures, *context.surface);
}
