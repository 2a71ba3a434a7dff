#pragma once
// The state of the running program: what start-up wrote and the purchase flow of the user
// interface thread. The shop tasks hand their results over through their own slots
// (shop/shop_context.h), never through this record.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "layout/layout_block.h"
#include "session/product_config.h"
#include "session/purchase_state.h"

using Tick = uint32_t;  // millisecond tick count, compared by unsigned subtraction

// The process and its product, written at start-up before the window takes input; read-only
// afterwards.
struct StartupState {
  void* main_window = nullptr;  // HWND, opaque to the core
  std::string product_code;
  ProductConfig config;
  LayoutDocument layout;
};

// An order whose QR code was on screen and was then replaced (channel switch, accepted discount)
// or left (back to the home page) while the code was still valid, or whose code has just run
// out: the buyer may have scanned it and still pay it, so the scan page goes on asking about it
// until it has been asked once after the code's lifetime ended.
struct WatchedOrder {
  std::string order_no;
  std::string phone;       // the number it was made for; order_info asks with it
  Tick shown_at = 0;       // its code's qr_shown_at and qr_lifetime_ms
  uint32_t lifetime_ms = 0;
  Tick last_asked_at = 0;  // its last check_pay start
};

// The part of the purchase flow that a frame is drawn from: every field a page rule, a painter
// or a recorded target reads. A new frame is due when it differs from the one the frame on
// screen was drawn from, so what only moves the flow along (poll and debounce times, the
// orders watched, the phases' start times the painters do not read) stays out of it.
struct DrawnFlow {
  // The buyer's choices as the pages show them
  std::string selected_version_name;
  std::string selected_version_price;
  std::string pay_channel = "wechat";
  std::string phone;
  int32_t order_discount_level = 0;

  // Where the purchase stands: the page, the submit, the order's and the offer's phase. The
  // steps change it by their moves (MovePurchase below); the readers below tell what it means.
  PurchaseState purchase;
  Page page() const { return purchase.page(); }
  SubmitState submit_state() const { return purchase.submit(); }
  bool order_creating() const { return purchase.order() == OrderPhase::kCreating; }
  bool qr_expired() const { return purchase.order() == OrderPhase::kExpired; }
  bool paid() const { return purchase.order() == OrderPhase::kPaid; }
  ModalPhase modal_phase() const { return purchase.offer(); }
  bool modal_visible() const { return purchase.offer() != ModalPhase::kHidden; }

  // Page and submit flow
  float lookup_progress = 0;

  // Current order and payment QR code
  std::string order_no;
  std::string qrcode_url;
  std::string qrcode_image_url;
  int32_t qr_matrix_size = 0;
  std::string qr_matrix;

  // The toast message
  std::string toast_message;
  Tick toast_message_until = 0;

  // The discount offer on screen
  Tick modal_phase_since = 0;
  std::string active_modal_id;
  int32_t offered_level = 0;
  double original_price = 0;
  double new_price = 0;
  double discount_amount = 0;

  friend bool operator==(const DrawnFlow&, const DrawnFlow&) = default;
};

// The purchase as the user interface thread moves it along; no other thread touches it. What
// is drawn, and beside it what the steps keep to move it.
struct FlowState : DrawnFlow {
  // The buyer's choices
  int32_t selected_version_index = 0;
  int32_t selected_version_id = 0;
  std::string pending_channel;

  // Page and submit flow
  Tick submit_state_since = 0;
  uint32_t lookup_progress_ms = 0;
  static constexpr uint32_t error_display_ms = 1500;
  static constexpr uint32_t scan_delay_ms = 1000;
  Tick last_submit_at = 0;
  Tick last_refresh_at = 0;

  // Current order and payment QR code
  Tick qr_shown_at = 0;
  uint32_t qr_lifetime_ms = 120000;

  // Payment
  std::string pay_check_order_no;  // the order the last check started asked about
  Tick last_pay_poll_at = 0;
  std::vector<WatchedOrder> watched_orders;  // oldest first

  // Discount offers
  std::string next_modal_id;
  int32_t next_modal_level = 0;
  Tick close_intercepted_at = 0;
  Tick syscommand_close_intercepted_at = 0;

  // The double click that copies the phone or order number
  std::string copy_click_id;
  Tick copy_click_at = 0;

  // The moves asked for that the purchase refused (none, as long as the steps are right).
  uint32_t refused_moves = 0;
};

// Makes `move` when the purchase allows it from where it stands (true). A refused move changes
// nothing but the count of refusals; a debug build stops on it.
bool MovePurchase(FlowState& s, PurchaseMove move);
// The moves one after the other, as a scene or a test sets the purchase up; true when all were made.
bool MovePurchase(FlowState& s, std::initializer_list<PurchaseMove> moves);


// The details of the order on the order page, as order_info delivered them.
struct OrderDetails {
  bool loaded = false;
  bool is_card_order = false;
  std::string card_content;
  std::string download_link;
  std::string version_name;
  std::string amount;

  friend bool operator==(const OrderDetails&, const OrderDetails&) = default;
};

// The one process-wide record of the user interface side.
struct SessionState : StartupState, FlowState {};
