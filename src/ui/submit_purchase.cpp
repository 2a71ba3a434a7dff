#include "ui/submit_purchase.h"

#include <algorithm>

#include "layout/block_kind.h"
#include "shop/order_tasks.h"
#include "ui/dropdown.h"
#include "ui/text_input.h"
#include "ui/user_actions.h"
#include "ui/widget_state.h"

namespace {

// The home page's fields and progress blocks are those drawn as such, by the one kind table.
bool DrawnAs(const LayoutBlock& block, BlockKind kind) { return BlockKindOf(block, false) == kind; }

std::string EnteredPhone(const WidgetState& widgets, const LayoutPage& home) {
  for (const LayoutBlock& block : home.blocks) {
    if (DrawnAs(block, BlockKind::kInput) && MeaningOf(block).phone_field)
      return InputText(widgets, BlockKeyOf(block));
  }
  return std::string();
}

// The version chosen in the home page's first dropdown becomes the session's selection.
void TakeSelectedVersion(const WidgetState& widgets, SessionState& s) {
  const auto& versions = s.config.versions;
  if (versions.empty()) return;
  for (const LayoutBlock& block : s.layout.home.blocks) {
    if (!DrawnAs(block, BlockKind::kDropdown)) continue;
    const int32_t last = static_cast<int32_t>(versions.size()) - 1;
    // The widget's index may not fit the configured list: with three versions, 5 becomes 2 and -1
    // becomes 0.
    const int32_t index = std::clamp(DropdownSelected(widgets, block.id), 0, last);
    const VersionOption& version = versions[static_cast<size_t>(index)];
    s.selected_version_index = index;
    s.selected_version_id = version.id;
    s.selected_version_name = version.name;
    s.selected_version_price = version.price;
    return;
  }
}

void ShowSubmitError(SessionState& s, Tick now) {
  MovePurchase(s, PurchaseMove::kRefuseSubmit);
  s.submit_state_since = now;
}

}  // namespace

bool IsValidPhoneNumber(const std::string& phone) {
  // The length test must come first: it keeps phone[0] and phone[1] from being read in an empty or
  // one-character string.
  if (phone.size() != 11 || phone[0] != '1' || phone[1] < '3' || phone[1] > '9') return false;
  return std::all_of(phone.begin(), phone.end(), [](char c) { return c >= '0' && c <= '9'; });
}

uint32_t LookupProgressDuration(const LayoutPage& home) {
  for (const LayoutBlock& block : home.blocks) {
    // Only the first progress block counts: a duration of 12 gives 8000 ms, a negative one 0.
    if (DrawnAs(block, BlockKind::kProgress))
      return static_cast<uint32_t>(std::clamp(block.duration, 0, 8)) * 1000;
  }
  return 0;
}

void SubmitPurchase(UiContext& ui, Tick now) {
  SessionState& s = *ui.session;
  if (!ui.widgets) {
    ShowSubmitError(s, now);
    return;
  }
  const std::string phone = EnteredPhone(*ui.widgets, s.layout.home);
  TakeSelectedVersion(*ui.widgets, s);
  if (!IsValidPhoneNumber(phone)) {
    ShowSubmitError(s, now);
    return;
  }
  if (now - s.last_submit_at < kSubmitDebounceMs) return;
  s.last_submit_at = now;
  if (PhoneCoolingDown(ui.shop->cooldowns, phone, now)) {
    ShowSubmitError(s, now);
    ShowToast(s, kNetworkErrorToast, now);
    return;
  }
  s.phone = phone;
  s.lookup_progress_ms = LookupProgressDuration(s.layout.home);
  s.submit_state_since = now;
  s.lookup_progress = 0;
  MovePurchase(s, PurchaseMove::kStartLookup);
  // A lookup that cannot start never answers; the page flow's time-out then goes on without it.
  StartOrderLookup(*ui.shop, phone);
}
