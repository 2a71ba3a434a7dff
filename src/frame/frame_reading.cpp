#include "frame/frame_reading.h"

#include <algorithm>
#include <utility>

#include "panels/table_block.h"
#include "widgets/dropdown.h"
#include "widgets/keyboard_focus.h"
#include "widgets/text_input.h"

namespace {

RectF BoxRect(const LayoutBlock& block) { return RectOf(BoxOf(block)); }

// The object that RecordBlockTarget made for the block, when it made one.
AccessibleObject* ControlOf(HitList& hits, int32_t first) {
  if (first < 0 || static_cast<size_t>(first) >= hits.accessible_tree.objects.size()) return nullptr;
  return &hits.accessible_tree.objects[static_cast<size_t>(first)];
}

// The payment QR code: what to scan it with, and for how much.
std::string QrCodeName(const SessionState& session) {
  // Every channel other than "alipay", an empty one included, reads as 微信.
  std::string name = session.pay_channel == "alipay" ? "支付宝" : "微信";
  name += "扫码支付";
  const std::string price = ScanPriceText(session);
  if (!price.empty()) name += " ¥" + price;
  return name;
}

// The rows of an open list under its combo box, where the list drew them.
void RecordListRows(HitList& hits, const ResolvedBlock& resolved, const WidgetState& widgets,
                    const std::vector<ListRowPlace>& rows, int32_t combo) {
  const LayoutBlock& block = resolved.block;
  const int32_t selected = DropdownSelected(widgets, block.id);
  for (const ListRowPlace& place : rows) {
    if (place.option < 0 || static_cast<size_t>(place.option) >= block.options.size()) continue;
    AccessibleObject row;
    row.role = AccessRole::kListItem;
    row.name = block.options[static_cast<size_t>(place.option)];
    row.states = kAccessSelectable | (place.option == selected ? kAccessSelected : 0u);
    if (!place.shown) row.states |= kAccessOffscreen;
    row.rect = place.rect;
    row.parent = combo;
    row.option = place.option;
    AddReadable(hits, std::move(row));
  }
}

}  // namespace

void RecordBlockReading(HitList& hits, const ResolvedBlock& resolved, const SessionState& session,
                        const WidgetState& widgets, const std::vector<ListRowPlace>& list_rows, int32_t first) {
  const LayoutBlock& block = resolved.block;
  switch (resolved.kind) {
    case BlockKind::kText:
      // A text that acts as a button is read as the button alone.
      if (!ControlOf(hits, first)) AddReadableText(hits, BoxRect(block), resolved.text);
      return;
    case BlockKind::kTable:
      RecordTableRows(hits, resolved);
      return;
    case BlockKind::kToast:
      RecordToastReading(hits, BoxRect(block), resolved.text);
      return;
    case BlockKind::kImage: {
      if (resolved.meaning.role != BlockRole::kQrCode) return;
      AccessibleObject code;
      code.role = AccessRole::kGraphic;
      code.name = QrCodeName(session);
      if (session.qr_expired()) {
        code.value = "二维码已失效";
      } else if (session.order_creating()) {
        code.value = "二维码加载中...";
      }
      code.rect = BoxRect(block);
      AddReadable(hits, std::move(code));
      return;
    }
    case BlockKind::kInput:
      if (AccessibleObject* field = ControlOf(hits, first)) field->value = InputText(widgets, BlockKeyOf(block));
      return;
    case BlockKind::kDropdown: {
      AccessibleObject* combo = ControlOf(hits, first);
      if (!combo) return;
      const int32_t selected = DropdownSelected(widgets, block.id);
      if (selected >= 0 && static_cast<size_t>(selected) < block.options.size()) {
        combo->value = block.options[static_cast<size_t>(selected)];
      }
      const bool open = IsDropdownOpen(widgets, block.id);
      combo->states |= open ? kAccessExpanded : kAccessCollapsed;
      if (open) RecordListRows(hits, resolved, widgets, list_rows, first);
      return;
    }
    default:
      return;
  }
}

void RecordToastReading(HitList& hits, const RectF& box, const std::string& message) {
  if (message.empty()) return;
  AccessibleObject alert;
  alert.role = AccessRole::kAlert;
  alert.name = message;
  alert.rect = box;
  AddReadable(hits, std::move(alert));
}

bool FinishReading(HitList& hits, WidgetState& widgets) {
  std::vector<AccessibleObject>& objects = hits.accessible_tree.objects;
  const auto dialog = std::find_if(objects.begin(), objects.end(),
                                   [](const AccessibleObject& o) { return o.role == AccessRole::kDialog; });
  if (dialog != objects.end()) {
    const int32_t dropped = static_cast<int32_t>(dialog - objects.begin());
    objects.erase(objects.begin(), dialog);
    for (AccessibleObject& object : objects) {
      if (object.parent >= 0) object.parent = object.parent >= dropped ? object.parent - dropped : -1;
    }
  }
  int32_t focused = FocusedTarget(widgets, hits);
  bool taken = false;
  // A dialog takes the focus as it shows, on its first control, as a system dialog does: a
  // reader then reads it, and Enter and Escape answer it.
  if (dialog != objects.end() && focused < 0) {
    const std::vector<int32_t> order = FocusOrder(hits);
    if (!order.empty()) {
      FocusTarget(widgets, hits, order.front());
      focused = order.front();
      taken = true;
    }
  }
  for (AccessibleObject& object : objects) {
    if (focused >= 0 && object.target == focused) object.states |= kAccessFocused;
  }
  return taken;
}
