#include "frame/block_pass.h"

#include <algorithm>

#include "frame/frame_reading.h"
#include "gfx/bounds_surface.h"
#include "gfx/colors.h"
#include "gfx/unseen_surface.h"
#include "images/animation.h"
#include "images/image_store.h"
#include "panels/discount_modal_panel.h"
#include "panels/order_info_panel.h"
#include "panels/table_block.h"
#include "render/background_block.h"
#include "render/border_block.h"
#include "render/image_block.h"
#include "render/overlays.h"
#include "render/payment_panel.h"
#include "render/text_block.h"
#include "widgets/button_block.h"
#include "widgets/dropdown.h"
#include "widgets/dropdown_list.h"
#include "widgets/keyboard_focus.h"
#include "widgets/text_input.h"

namespace {

// Each lookup captures only the context, so the std::function holds it without allocating.
ImageBlockInputs ImageInputsOf(RenderContext& context, const SessionState& session, Tick now) {
  ImageBlockInputs inputs;
  // A picture that waits out a failure asks for the frame that tries it again.
  inputs.picture = [&context](const std::string& src) {
    return GetImage(context.pictures, *context.surface, context.services, src, &context.shown.schedule);
  };
  inputs.loading_frame = [&context] {
    return CurrentLoadingFrame(context.pictures, *context.surface, context.services);
  };
  inputs.schedule = &context.shown.schedule;
  inputs.placeholder = EnsurePlaceholder(context.pictures, *context.surface);
  inputs.qr_matrix_size = session.qr_matrix_size;
  inputs.qr_matrix = session.qr_matrix;
  inputs.tick_ms = now;
  return inputs;
}

ButtonBlockInputs ButtonInputsOf(RenderContext& context, PointF cursor) {
  ButtonBlockInputs inputs;
  inputs.cursor = cursor;
  inputs.service_icon = [&context] {
    return GetServiceIcon(context.pictures, *context.surface, context.services);
  };
  return inputs;
}

// The channel icons of the payment selector ("pm_wechat", "pm_alipay"): the program's own
// pictures only. A missing resource must not become a file of that name in the working folder,
// looked for on every frame.
PictureLookup PaymentIconsOf(RenderContext& context) {
  return [&context](const std::string& name) {
    return GetEmbeddedImage(context.pictures, *context.surface, context.services, name);
  };
}

// What the painters read beside the block, made once a frame.
struct BlockPainterInputs {
  ImageBlockInputs image;
  ButtonBlockInputs button;
  PictureLookup payment_icons;
};

// What lies over the QR picture: the expiry veil and the hint, the loading veil, or the hint.
void DrawQrOverlays(DrawingSurface& surface, const LayoutBlock& block, const SessionState& session,
                    HitList& hits) {
  if (session.qr_expired()) {
    DrawQrExpired(surface, block, hits);
    DrawScanHint(surface, block, session.pay_channel);
  } else if (session.order_creating()) {
    DrawQrLoading(surface, block);
  } else {
    DrawScanHint(surface, block, session.pay_channel);
  }
}

// The discount modal on show, when the page defines it.
void DrawActiveModal(RenderContext& context, const SessionState& session, const FramePage& page,
                     const FrameInputs& inputs, HitList& hits) {
  if (!session.modal_visible() || !page.modals) return;
  const auto found = page.modals->find(session.active_modal_id);
  if (found == page.modals->end()) return;
  const PointerInput pointer{inputs.cursor, context.widgets.button_held};
  hits.accessible_owner = "modal:" + session.active_modal_id;
  // The fades and the pause between two modals are drawn frame by frame.
  if (session.modal_phase() != ModalPhase::kShown && session.modal_phase() != ModalPhase::kHidden) {
    ScheduleChange(context.shown.schedule, NextTickOnGrid(inputs.now, kAnimationFrameMs), kWholeWindowArea);
  }
  DrawDiscountModal(*context.surface, found->second, DiscountModalInputsOf(session, inputs.now, pointer), hits);
}


// One block through the painter of its kind, recording its targets in `hits`.
// `list_rows`: the rows a dropdown's open list drew.
void DrawBlock(RenderContext& context, DrawingSurface& surface, SessionState& session, const FramePage& page,
               const ResolvedBlock& resolved, const FrameInputs& inputs, const BlockPainterInputs& painters,
               const std::vector<ListRowPlace>& list_rows, HitList& hits) {
  const LayoutBlock& block = resolved.block;
  // On the order page the "info_table" block marks where the order information panel goes.
  if (resolved.order_panel) {
    DrawOrderInfoPanel(surface, resolved, OrderPanelInputsOf(session, context.shown.details, page.blocks), hits);
    return;
  }
  // The payment method selector draws its own channel icons, whatever the block's kind.
  if (resolved.meaning.role == BlockRole::kPayMethods && resolved.kind != BlockKind::kText) {
    DrawPaymentMethods(surface, block, PayChannelOptionsOf(session.config), session.pay_channel,
                       painters.payment_icons, hits);
    return;
  }
  switch (resolved.kind) {
    case BlockKind::kText:
      DrawTextBlock(surface, resolved);
      break;
    case BlockKind::kImage:
      DrawImageBlock(surface, resolved, painters.image);
      if (resolved.meaning.role == BlockRole::kQrCode) DrawQrOverlays(surface, block, session, hits);
      break;
    case BlockKind::kBorder:
      DrawBorderBlock(surface, resolved);
      break;
    case BlockKind::kBackground:
      DrawBackgroundBlock(surface, resolved, painters.image);
      break;
    case BlockKind::kTable:
      DrawTableBlock(surface, resolved);
      break;
    case BlockKind::kButton:
      DrawButtonBlock(surface, context.widgets, resolved, painters.button);
      break;
    case BlockKind::kInput:
      DrawInputBlock(surface, context.widgets, resolved, inputs.cursor, inputs.now, context.shown.schedule);
      break;
    case BlockKind::kDropdown:
      DrawDropdownBlock(surface, context.widgets, resolved, inputs.cursor);
      break;
    case BlockKind::kToast:
      DrawToastBlock(surface, resolved);
      break;
    case BlockKind::kProgress:
      DrawProgressBlock(surface, resolved, page.progress);
      break;
    case BlockKind::kNone:
      break;
  }
  const int32_t first = static_cast<int32_t>(hits.accessible_tree.objects.size());
  RecordBlockTarget(hits, resolved);
  RecordBlockReading(hits, resolved, session, context.widgets, list_rows, first);
}

// The outline of the button, option or link that has the keyboard focus, once the buyer has
// used Tab; the fields and dropdowns draw their own. A buyer with a mouse never sees it.
void DrawTargetFocus(DrawingSurface& surface, const WidgetState& widgets, const HitList& hits) {
  if (!widgets.focused_target.set || !widgets.focus_cues) return;
  const int32_t focused = FocusedTarget(widgets, hits);
  if (focused < 0) return;
  surface.StrokeRect(Inflated(hits.targets[static_cast<size_t>(focused)].rect, 2), ParseHexColor(kFocusBorder, 100),
                     static_cast<float>(kFocusBorderWidth));
}

// Whether a frame that redraws only `region` can leave the block out of the drawing: it drew
// wholly elsewhere in the last whole frame (where nothing was recorded for it, it is drawn).
bool LeftOut(const RenderContext& context, size_t index, const FrameRegion& region) {
  if (region.whole || index >= context.block_bounds.size()) return false;
  return !RectsOverlap(context.block_bounds[index], region.area);
}

}  // namespace

const std::vector<const ResolvedBlock*>& DrawPageBlocks(RenderContext& context, SessionState& session,
                                                        const FramePage& page, const FrameInputs& inputs) {
  const bool whole = inputs.region.whole;
  // A whole frame learns where each block draws; a partial one draws the blocks in its part
  // straight to the target and passes the others over a surface that keeps nothing.
  BoundsSurface bounds(*context.surface);
  UnseenSurface unseen(*context.surface);
  const BlockPainterInputs painters{ImageInputsOf(context, session, inputs.now), ButtonInputsOf(context, inputs.cursor),
                                    PaymentIconsOf(context)};
  // Every block runs in every frame, so every moving part asks anew.
  FrameSchedule& schedule = context.shown.schedule;
  schedule = FrameSchedule{};
  if (whole) context.block_bounds.assign(page.blocks.size(), RectF{});
  std::vector<const ResolvedBlock*>& dropdown_queue = context.drawn_dropdowns;
  dropdown_queue.clear();
  PageHits& hits = context.hits;
  hits.targets.clear();
  hits.accessible_tree.objects.clear();
  hits.accessible_parent = -1;
  hits.accessible_owner.clear();
  hits.page = session.page();

  for (const size_t index : page.drawing_order) {
    const ResolvedBlock& resolved = page.blocks[index];
    if (!resolved.block.visible || !HasDrawableSize(resolved.block, resolved.meaning)) continue;
    std::vector<ListRowPlace> list_rows;
    if (resolved.kind == BlockKind::kDropdown) {
      dropdown_queue.push_back(&resolved);
      // Its open list, in a popup window of its own, opens, scrolls and draws before its rows are
      // read: a reader finds them where the list drew them.
      if (context.popups) {
        list_rows = DrawDropdownPopup(context.widgets, *context.popups, resolved, inputs.now, context.dpi, schedule);
      }
    }
    DrawingSurface& surface = whole                                   ? static_cast<DrawingSurface&>(bounds)
                              : LeftOut(context, index, inputs.region) ? static_cast<DrawingSurface&>(unseen)
                                                                       : *context.surface;
    hits.accessible_owner = BlockKeyOf(resolved.block);
    DrawBlock(context, surface, session, page, resolved, inputs, painters, list_rows, hits);
    if (whole) context.block_bounds[index] = bounds.TakeBounds();
  }
  CloseUndrawnLists(context.widgets, context.popups, dropdown_queue);
  DrawActiveModal(context, session, page, inputs, hits);
  // A dialog takes the focus as it shows: the frame that shows it outlines the focus it took, and
  // the blocks drawn before it, which still show the focus where it was, are drawn again in the
  // next frame (the one its fade would draw).
  if (FinishReading(hits, context.widgets)) {
    ScheduleChange(schedule, NextTickOnGrid(inputs.now, kAnimationFrameMs), kWholeWindowArea);
  }
  DrawTargetFocus(*context.surface, context.widgets, hits);
  if (ToastShowing(session.toast_message_until, inputs.now)) {
    const RectF toast = DrawToastMessage(*context.surface, session.toast_message);
    hits.accessible_owner = "toast message";
    RecordToastReading(hits, toast, session.toast_message);
    // Its end uncovers only its own box.
    if (!IsEmptyRect(toast))
      ScheduleChange(schedule, session.toast_message_until, Inflated(toast, kAntialiasMargin));
  }
  AssignReaderIds(hits.reader_ids, hits.accessible_tree, static_cast<int32_t>(hits.page));
  return dropdown_queue;
}
