/*
 * Turns each drawn block into at most one click target: its kind picks the action and payload, and
 * its box becomes the hit area. Buttons go through ButtonActionOf, which weighs page, role and
 * `action`. The payload's meaning follows the action: a link, an input name, or a block id.
 */
#include "ui/block_targets.h"

#include "render/block_box.h"
#include "ui/action_names.h"
#include "ui/text_input.h"

namespace {

// The action of one of the order page's own buttons there.
ClickAction OrderActionOf(ButtonRole role) {
  switch (role) {
    case ButtonRole::kDownload:
      return ClickAction::kDownload;
    case ButtonRole::kServiceOpen:
      return ClickAction::kServiceOpen;
    case ButtonRole::kCopyService:
      return ClickAction::kCopyService;
    case ButtonRole::kCopyDownload:
      return ClickAction::kCopyDownload;
    case ButtonRole::kCopyCard:
      return ClickAction::kCopyCard;
    case ButtonRole::kPlain:
    case ButtonRole::kSubmit:
    case ButtonRole::kOpenLink:
      break;
  }
  return ClickAction::kPlainButton;
}

}  // namespace

ClickAction ButtonActionOf(const LayoutBlock& block, Page page) {
  const ButtonRole role = ButtonRoleOf(block.type);
  // Off the order page these roles fall through: a download button on the scan page isn't plain,
  // so without an `action` it ends as kPlainButton, not kBackHome.
  if (page == Page::kOrder && IsOrderPageRole(role)) return OrderActionOf(role);
  if (block.action == kOpenUrlAction || role == ButtonRole::kOpenLink) return ClickAction::kOpenLink;
  // Tested before "activate", so a plain button with that action still leads home on the scan
  // page.
  if (page == Page::kScan && role == ButtonRole::kPlain) return ClickAction::kBackHome;
  if (block.action == kActivateAction || role == ButtonRole::kSubmit) return ClickAction::kSubmit;
  return ClickAction::kPlainButton;
}

void RecordBlockTarget(PageHits& hits, const LayoutBlock& block, BlockKind kind) {
  const RectF rect = RectOf(BoxOf(block));
  switch (kind) {
    case BlockKind::kButton: {
      const ClickAction action = ButtonActionOf(block, hits.page);
      // An empty `action_url` is passed on as it is; HandleClick then substitutes the service
      // address.
      AddTarget(hits, rect, action, action == ClickAction::kOpenLink ? block.action_url : block.id);
      return;
    }
    case BlockKind::kInput:
      AddTarget(hits, rect, ClickAction::kFocusInput, InputNameOf(block));
      return;
    case BlockKind::kDropdown:
      AddTarget(hits, rect, ClickAction::kToggleDropdown, block.id);
      return;
    case BlockKind::kText:
      // Elsewhere text leaves no target, so a click reaches whatever was drawn under it.
      if (hits.page != Page::kOrder) return;
      // A block without an id is keyed by its type, so that it still needs two clicks.
      if (block.type == "phone_text") {
        AddTarget(hits, rect, ClickAction::kCopyPhone, block.id.empty() ? block.type : block.id);
      } else if (block.type == "order_no_text") {
        AddTarget(hits, rect, ClickAction::kCopyOrderNo, block.id.empty() ? block.type : block.id);
      }
      return;
    default:
      return;
  }
}
