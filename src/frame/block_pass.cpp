#include "frame/block_pass.h"

#include <algorithm>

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
#include "ui/button_block.h"
#include "ui/dropdown.h"
#include "ui/dropdown_list.h"
#include "ui/text_input.h"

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

// What lies over the QR picture: the expiry veil and the hint, the loading veil, or the hint.
void DrawQrOverlays(DrawingSurface& surface, const LayoutBlock& block, const SessionState& session,
                    HitList& hits) {
  if (session.qr_expired) {
    DrawQrExpired(surface, block, hits);
    DrawScanHint(surface, block, session.pay_channel);
  } else if (session.order_creating) {
    DrawQrLoading(surface, block);
  } else {
    DrawScanHint(surface, block, session.pay_channel);
  }
}

// The discount modal on show, when the page defines it.
void DrawActiveModal(RenderContext& context, const SessionState& session, const FramePage& page,
                     const FrameInputs& inputs) {
  if (!session.modal_visible || !page.modals) return;
  const auto found = page.modals->find(session.active_modal_id);
  if (found == page.modals->end()) return;
  const PointerInput pointer{inputs.cursor, context.widgets.button_held};
  // The fades and the pause between two modals are drawn frame by frame.
  if (session.modal_phase != ModalPhase::kShown && session.modal_phase != ModalPhase::kHidden) {
    WantFrameAt(context.shown.schedule, inputs.now + kAnimationFrameMs);
  }
  DrawDiscountModal(*context.surface, found->second, DiscountModalInputsOf(session, inputs.now, pointer),
                    context.hits);
}

}  // namespace

const std::vector<const ResolvedBlock*>& DrawPageBlocks(RenderContext& context, SessionState& session,
                                                        const FramePage& page, const FrameInputs& inputs) {
  DrawingSurface& surface = *context.surface;
  const ImageBlockInputs image_inputs = ImageInputsOf(context, session, inputs.now);
  const ButtonBlockInputs button_inputs = ButtonInputsOf(context, inputs.cursor);
  const PictureLookup payment_icons = PaymentIconsOf(context);
  FrameSchedule& schedule = context.shown.schedule;
  schedule = FrameSchedule{};
  std::vector<const ResolvedBlock*>& dropdown_queue = context.drawn_dropdowns;
  dropdown_queue.clear();
  PageHits& hits = context.hits;
  hits.targets.clear();
  hits.page = session.page;

  for (const size_t index : page.drawing_order) {
    const ResolvedBlock& resolved = page.blocks[index];
    const LayoutBlock& block = resolved.block;
    if (!block.visible || !HasDrawableSize(block, resolved.meaning)) continue;
    // On the order page the "info_table" block marks where the order information panel goes.
    if (resolved.order_panel) {
      DrawOrderInfoPanel(surface, resolved, OrderPanelInputsOf(session, context.shown.details, page.blocks), hits);
      continue;
    }
    // The payment method selector draws its own channel icons, whatever the block's kind.
    if (resolved.meaning.role == BlockRole::kPayMethods && resolved.kind != BlockKind::kText) {
      DrawPaymentMethods(surface, block, PayChannelOptionsOf(session.config), session.pay_channel, payment_icons,
                         hits);
      continue;
    }
    switch (resolved.kind) {
      case BlockKind::kText:
        DrawTextBlock(surface, resolved);
        break;
      case BlockKind::kImage:
        DrawImageBlock(surface, resolved, image_inputs);
        if (resolved.meaning.role == BlockRole::kQrCode) DrawQrOverlays(surface, block, session, hits);
        break;
      case BlockKind::kBorder:
        DrawBorderBlock(surface, resolved);
        break;
      case BlockKind::kBackground:
        DrawBackgroundBlock(surface, resolved, image_inputs);
        break;
      case BlockKind::kTable:
        DrawTableBlock(surface, resolved);
        break;
      case BlockKind::kButton:
        DrawButtonBlock(surface, context.widgets, resolved, button_inputs);
        break;
      case BlockKind::kInput:
        DrawInputBlock(surface, context.widgets, resolved, inputs.cursor, inputs.now, schedule);
        break;
      case BlockKind::kDropdown:
        DrawDropdownBlock(surface, context.widgets, resolved, inputs.cursor);
        dropdown_queue.push_back(&resolved);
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
    RecordBlockTarget(hits, resolved);
  }
  // The open lists live in popup windows of their own, kept up to date after every block.
  if (context.popups) {
    for (const ResolvedBlock* block : dropdown_queue) {
      DrawDropdownPopup(context.widgets, *context.popups, *block, inputs.now, context.dpi, schedule);
    }
  }
  CloseUndrawnLists(context.widgets, context.popups, dropdown_queue);
  DrawActiveModal(context, session, page, inputs);
  if (ToastShowing(session.toast_message_until, inputs.now)) {
    DrawToastMessage(surface, session.toast_message);
    WantFrameAt(schedule, session.toast_message_until);
  }
  return dropdown_queue;
}
