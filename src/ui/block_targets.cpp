#include "ui/block_targets.h"

#include "render/block_box.h"
#include "ui/action_names.h"
#include "ui/text_input.h"

namespace {

ClickAction ActionOfRole(ButtonRole role) {
  switch (role) {
    case ButtonRole::kSubmit:
      return ClickAction::kSubmit;
    case ButtonRole::kOpenLink:
      return ClickAction::kOpenLink;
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
      break;
  }
  return ClickAction::kPlainButton;
}

}  // namespace

ClickAction ButtonActionOf(const LayoutBlock& block) {
  // The `action` field speaks for the block first, as it always has for "open_url".
  if (block.action == kOpenUrlAction) return ClickAction::kOpenLink;
  const ButtonRole role = ButtonRoleOf(block.type);
  if (role == ButtonRole::kPlain && block.action == kActivateAction) return ClickAction::kSubmit;
  return ActionOfRole(role);
}

void RecordBlockTarget(HitList& hits, const LayoutBlock& block, BlockKind kind, bool on_order_page) {
  const RectF rect = RectOf(BoxOf(block));
  switch (kind) {
    case BlockKind::kButton: {
      const ClickAction action = ButtonActionOf(block);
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
      if (!on_order_page) return;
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
