#include "ui/block_targets.h"

#include <string_view>

#include "ui/text_input.h"

namespace {

struct TypeAction {
  std::string_view type;
  ClickAction action;
};

constexpr TypeAction kTypeActions[] = {
    {"activate_button", ClickAction::kSubmit},          {"submit_button", ClickAction::kSubmit},
    {"service_button", ClickAction::kOpenLink},         {"contact_service", ClickAction::kOpenLink},
    {"download_button", ClickAction::kDownload},        {"service_button_order", ClickAction::kServiceOpen},
    {"copy_service_button", ClickAction::kCopyService}, {"copy_download_button", ClickAction::kCopyDownload},
    {"copy_card_button", ClickAction::kCopyCard},
};

}  // namespace

ClickAction ButtonActionOf(const LayoutBlock& block) {
  // The `action` field speaks for the block first, as it always has for "open_url".
  if (block.action == "open_url") return ClickAction::kOpenLink;
  for (const TypeAction& entry : kTypeActions) {
    if (block.type == entry.type) return entry.action;
  }
  if (block.action == "activate") return ClickAction::kSubmit;
  return ClickAction::kPlainButton;
}

void RecordBlockTarget(HitList& hits, const LayoutBlock& block, BlockKind kind, bool on_order_page) {
  const HitRect rect = HitRectOfBox(block.x, block.y, block.w, block.h);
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
