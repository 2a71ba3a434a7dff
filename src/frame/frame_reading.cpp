#include "frame/frame_reading.h"

#include <algorithm>
#include <utility>

#include "panels/table_block.h"
#include "ui/dropdown.h"
#include "ui/keyboard_focus.h"
#include "ui/text_input.h"

namespace {

constexpr int32_t kListPad = 6;  // the open list's band above its first row

RectF BoxRect(const LayoutBlock& block) { return RectOf(BoxOf(block)); }

// The object that RecordBlockTarget made for the block, when it made one.
AccessibleObject* ControlOf(HitList& hits, int32_t first) {
  if (first < 0 || static_cast<size_t>(first) >= hits.reading.objects.size()) return nullptr;
  return &hits.reading.objects[static_cast<size_t>(first)];
}

// The payment QR code: what to scan it with, and for how much.
std::string QrCodeName(const SessionState& session) {
  std::string name = session.pay_channel == "alipay" ? "支付宝" : "微信";
  name += "扫码支付";
  const std::string price = ScanPriceText(session);
  if (!price.empty()) name += " ¥" + price;
  return name;
}

void RecordListRows(HitList& hits, const ResolvedBlock& resolved, const WidgetState& widgets, int32_t combo) {
  const LayoutBlock& block = resolved.block;
  const int32_t selected = DropdownSelected(widgets, block.id);
  int32_t scroll_top = 0;
  int32_t visible_rows = static_cast<int32_t>(block.options.size());
  const auto popup = widgets.dropdown_popups.find(block.id);
  if (popup != widgets.dropdown_popups.end() && popup->second.visible_rows > 0) {
    scroll_top = popup->second.scroll_top;
    visible_rows = popup->second.visible_rows;
  }
  const float left = static_cast<float>(block.x);
  const float right = left + static_cast<float>(block.w);
  const int64_t list_top = int64_t{block.y} + block.h + kListPad;
  for (size_t i = 0; i < block.options.size(); ++i) {
    const int32_t option = static_cast<int32_t>(i);
    const int64_t top = list_top + int64_t{option - scroll_top} * block.h;
    AccessibleObject row;
    row.role = AccessRole::kListItem;
    row.name = block.options[i];
    row.states = kAccessSelectable | (option == selected ? kAccessSelected : 0u);
    if (option < scroll_top || option >= scroll_top + visible_rows) row.states |= kAccessOffscreen;
    row.rect = RectF{left, static_cast<float>(top), right, static_cast<float>(top + block.h)};
    row.parent = combo;
    row.option = option;
    AddReadable(hits, std::move(row));
  }
}

}  // namespace

void RecordBlockReading(HitList& hits, const ResolvedBlock& resolved, const SessionState& session,
                        const WidgetState& widgets, int32_t first) {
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
      if (open) RecordListRows(hits, resolved, widgets, first);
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
  std::vector<AccessibleObject>& objects = hits.reading.objects;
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
