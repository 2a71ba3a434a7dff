#include "purchase/submit_purchase.h"

#include <algorithm>
#include <optional>

#include "layout/block_kind.h"
#include "purchase/toast.h"
#include "shop/order_tasks.h"
#include "widgets/page_entries.h"

namespace {

// The version chosen in the home page's dropdown becomes the session's selection.
void TakeSelectedVersion(std::optional<int32_t> chosen_option, SessionState& s) {
  const auto& versions = s.config.versions;
  if (versions.empty() || !chosen_option) return;
  const int32_t last = static_cast<int32_t>(versions.size()) - 1;
  const int32_t index = std::clamp(*chosen_option, 0, last);
  const VersionOption& version = versions[static_cast<size_t>(index)];
  s.selected_version_index = index;
  s.selected_version_id = version.id;
  s.selected_version_name = version.name;
  s.selected_version_price = version.price;
}

void ShowSubmitError(SessionState& s, Tick now) {
  MovePurchase(s, PurchaseMove::kRefuseSubmit);
  s.submit_state_since = now;
}

}  // namespace

bool IsValidPhoneNumber(const std::string& phone) {
  if (phone.size() != 11 || phone[0] != '1' || phone[1] < '3' || phone[1] > '9') return false;
  return std::all_of(phone.begin(), phone.end(), [](char c) { return c >= '0' && c <= '9'; });
}

uint32_t LookupProgressDuration(const LayoutPage& home) {
  for (const LayoutBlock& block : home.blocks) {
    if (BlockKindOf(block, false) == BlockKind::kProgress)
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
  const PageEntries entries = EntriesOf(*ui.widgets, s.layout.home);
  const std::string& phone = entries.phone;
  TakeSelectedVersion(entries.chosen_option, s);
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
