#pragma once
// The state of the running program: what start-up wrote, the purchase flow of the user
// interface thread, and one record per background task with its lock and flags.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/layout_block.h"
#include "session/purchase_page.h"
#include "session/product_config.h"

using Tick = uint32_t;  // millisecond tick count, compared by unsigned subtraction

// Where the home page's submit stands.
enum class SubmitState {
  kIdle,          // waiting for the buyer
  kLookingUp,     // the order lookup by phone runs, with its progress
  kShowingError,  // a refused submit shows its error for a moment
  kOpeningScan,   // no paid order: the scan page opens after the scan delay
};

// Where the discount modal stands. Clicks count only while it is shown; a close request of
// the window is swallowed in every phase but hidden.
enum class ModalPhase {
  kHidden,
  kOpening,    // fading in
  kShown,      // takes clicks
  kClosing,    // fading out
  kSwitching,  // a pause with the dimming layer alone before the queued modal opens
};

// The process and its product, written at start-up before the window takes input.
struct StartupState {
  void* main_window = nullptr;  // HWND, opaque to the core
  int32_t dpi = 96;
  std::string product_code;
  ProductConfig config;
  LayoutDocument layout;
  std::atomic<int32_t> pending_tasks{0};       // shop tasks still running, for the exit wait
  std::atomic<bool> transport_closing{false};  // set once at exit; tasks stop waiting for replies
};

// An order whose QR code was on screen and was then replaced (channel switch, accepted discount)
// or left (back to the home page) while the code was still valid: the buyer may have scanned it
// and still pay it, so the scan page goes on asking about it until the code's lifetime ends.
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

  // Page and submit flow
  Page page = Page::kHome;
  SubmitState submit_state = SubmitState::kIdle;
  float lookup_progress = 0;

  // Current order and payment QR code
  bool order_creating = false;
  std::string order_no;
  std::string qrcode_url;
  std::string qrcode_image_url;
  int32_t qr_matrix_size = 0;
  std::string qr_matrix;
  bool qr_expired = false;

  // The toast message
  std::string toast_message;
  Tick toast_message_until = 0;

  // The discount offer on screen
  bool modal_visible = false;
  ModalPhase modal_phase = ModalPhase::kHidden;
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
  bool paid = false;
  std::vector<WatchedOrder> watched_orders;  // oldest first

  // Discount offers
  std::string next_modal_id;
  int32_t next_modal_level = 0;
  Tick close_intercepted_at = 0;
  Tick syscommand_close_intercepted_at = 0;

  // The double click that copies the phone or order number
  std::string copy_click_id;
  Tick copy_click_at = 0;
};

// Each background task hands its result over the same way: the result under the task's lock,
// then the outcome flag, then `done`, then `running` cleared. The user interface thread reads
// them in the opposite order.

// check_order: whether the phone has a paid order.
struct LookupTask {
  std::mutex lock;
  std::atomic<bool> done{false};
  std::atomic<bool> found{false};
  std::string order_no;
  // Raised by every lookup start: a lookup that answers after a newer one started must not
  // publish its answer as the newer one's.
  uint64_t generation = 0;
};

// When each phone may be looked up again.
struct PhoneCooldowns {
  std::mutex lock;
  std::unordered_map<std::string, Tick> until;
};

// create_order: the new order and its QR code.
struct CreateTask {
  std::mutex lock;
  std::atomic<bool> running{false};
  std::atomic<bool> done{false};
  std::atomic<bool> ok{false};
  std::string order_no;
  std::string qrcode_url;
  std::string qrcode_image_url;
  int32_t qr_matrix_size = 0;
  std::string qr_matrix;
  // Raised by every creation start and by DiscardOrderCreation: a creation that ends after
  // that publishes nothing, so an order the buyer no longer asked for (other phone, version,
  // channel, or a page left) never becomes the order on screen.
  uint64_t generation = 0;
};

// The QR picture download, when the shop sent no matrix.
struct QrPictureTask {
  std::mutex lock;
  std::string url;  // the picture shown or being fetched; empty when none
  std::atomic<bool> fetching{false};
  // The newest request. A download that ends after a newer request was recorded fetches this
  // one instead of showing its own picture.
  std::string wanted_code_url;
  std::string wanted_image_url;
};

// check_pay: the status of the order asked about.
struct PayCheckTask {
  std::atomic<bool> running{false};
  std::atomic<bool> done{false};
  std::atomic<int32_t> status{0};
};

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

// order_info: the details, or the refusal the shop gave. All fields under `lock`.
struct OrderInfoTask {
  std::mutex lock;
  OrderDetails details;
  bool refund_notice_pending = false;
  std::string refund_notice_text;
  bool running = false;
  Tick started_at = 0;
  // Raised by DiscardOrderDetails: details or a refusal asked for before it belong to an order
  // the buyer has left, and are dropped.
  uint64_t generation = 0;
};

// The one process-wide record through which the parts of the program meet, split by owner.
struct SessionState : StartupState, FlowState {
  LookupTask lookup;
  PhoneCooldowns cooldowns;
  CreateTask create;
  QrPictureTask qr_picture;
  PayCheckTask pay_check;
  OrderInfoTask order_info;
};

// Called when the buyer goes back to the home page. The runtime QR picture is dropped by the
// caller's `clear_runtime_qr_picture` (the image store lives above this floor); the caller has
// also discarded the order details and the tasks still running for the order (their
// generations live with the shop tasks). Phone, selection and the current QR matrix survive.
template <typename ClearRuntimeQrPicture>
void ResetToHome(SessionState& s, ClearRuntimeQrPicture clear_runtime_qr_picture) {
  s.order_no.clear();
  s.qrcode_url.clear();
  s.qrcode_image_url.clear();
  s.qr_shown_at = 0;
  s.qr_expired = false;
  s.paid = false;
  s.order_creating = false;
  s.order_discount_level = 0;
  s.modal_visible = false;
  s.modal_phase = ModalPhase::kHidden;
  s.active_modal_id.clear();
  s.next_modal_id.clear();
  s.next_modal_level = 0;
  s.offered_level = 0;
  clear_runtime_qr_picture();
  {
    std::lock_guard<std::mutex> hold(s.qr_picture.lock);
    s.qr_picture.url.clear();
  }
  s.pending_channel.clear();
  s.page = Page::kHome;
  s.submit_state = SubmitState::kIdle;
}
