/*
 * Compares state records by value: each FieldsOf overload ties a record's members into a tuple of
 * references, and the operators compare two such tuples. Nothing is copied, and the comparison
 * ends at the first field that differs.
 */
#include "session/session_state.h"

#include <tuple>

namespace {

// A member missing from this list is ignored by the comparison, so a new field of FlowState or its
// base has to be added here. The static constants are left out because they belong to no single
// record.
auto FieldsOf(const FlowState& s) {
  return std::tie(s.selected_version_index, s.selected_version_id, s.selected_version_name,
                  s.selected_version_price, s.pay_channel, s.pending_channel, s.phone, s.order_discount_level,
                  s.page, s.submit_state, s.submit_state_since, s.lookup_progress_ms, s.lookup_progress,
                  s.last_submit_at, s.last_refresh_at, s.order_creating, s.order_no, s.qrcode_url,
                  s.qrcode_image_url, s.qr_matrix_size, s.qr_matrix, s.qr_shown_at, s.qr_lifetime_ms,
                  s.qr_expired, s.pay_check_order_no, s.last_pay_poll_at, s.paid, s.watched_orders, s.toast_message,
                  s.toast_message_until, s.modal_visible, s.modal_phase, s.modal_phase_since, s.next_modal_id,
                  s.next_modal_level, s.active_modal_id, s.offered_level, s.original_price, s.new_price,
                  s.discount_amount, s.close_intercepted_at, s.syscommand_close_intercepted_at,
                  s.copy_click_id, s.copy_click_at);
}

auto FieldsOf(const OrderDetails& d) {
  return std::tie(d.loaded, d.is_card_order, d.card_content, d.download_link, d.version_name, d.amount);
}

}  // namespace

bool operator==(const FlowState& a, const FlowState& b) { return FieldsOf(a) == FieldsOf(b); }

bool operator==(const OrderDetails& a, const OrderDetails& b) { return FieldsOf(a) == FieldsOf(b); }
