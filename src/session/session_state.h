#pragma once
// The one process-wide record through which the parts of the program meet. Fields without a
// lock or atomic belong to the user interface thread; task results sit behind the five locks
// and are published with the atomic flags (outcome, then done, then running cleared).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "layout/layout_block.h"
#include "session/product_config.h"

using Tick = uint32_t;  // millisecond tick count, compared by unsigned subtraction

struct SessionState {
  // Application
  void* main_window = nullptr;  // HWND, opaque to the core
  int32_t dpi = 96;
  std::string product_code;
  std::atomic<int32_t> pending_tasks{0};
  std::atomic<bool> transport_closing{false};

  // Product configuration and layout pages (written once at start-up)
  ProductConfig config;
  LayoutDocument layout;

  // Buyer's choices
  int32_t selected_version_index = 0;
  int32_t selected_version_id = 0;
  std::string selected_version_name;
  std::string selected_version_price;
  std::string pay_channel = "wechat";
  std::string pending_channel;
  std::string phone;
  int32_t order_discount_level = 0;

  // Page and submit flow
  std::string page = "home";
  int32_t submit_state = 0;
  Tick submit_state_since = 0;
  uint32_t lookup_progress_ms = 0;
  static constexpr uint32_t error_display_ms = 1500;
  static constexpr uint32_t scan_delay_ms = 1000;
  float lookup_progress = 0;
  Tick last_submit_at = 0;
  Tick last_refresh_at = 0;

  // Order lookup
  std::mutex lookup_lock;
  std::atomic<bool> lookup_done{false};
  std::atomic<bool> lookup_found{false};
  std::string found_order_no;
  std::mutex cooldown_lock;
  std::unordered_map<std::string, Tick> phone_cooldowns;

  // Order creation
  std::mutex order_lock;
  std::atomic<bool> create_running{false};
  std::atomic<bool> create_done{false};
  std::atomic<bool> create_ok{false};
  std::string created_order_no;
  std::string created_qrcode_url;
  std::string created_qrcode_image_url;
  int32_t created_qr_matrix_size = 0;
  std::string created_qr_matrix;
  bool order_creating = false;

  // Current order and payment QR code
  std::string order_no;
  std::string qrcode_url;
  std::string qrcode_image_url;
  int32_t qr_matrix_size = 0;
  std::string qr_matrix;
  Tick qr_shown_at = 0;
  uint32_t qr_lifetime_ms = 120000;
  bool qr_expired = false;
  std::mutex qr_picture_lock;
  std::string qr_picture_url;
  std::atomic<bool> qr_picture_fetching{false};

  // Payment
  std::atomic<bool> pay_check_running{false};
  std::atomic<bool> pay_check_done{false};
  std::atomic<int32_t> pay_status{0};
  std::string pay_check_order_no;  // the order the last check started asked about (UI thread)
  Tick last_pay_poll_at = 0;
  bool paid = false;

  // Order details and toast, under details_lock
  std::mutex details_lock;
  bool order_details_loaded = false;
  bool is_card_order = false;
  std::string card_content;
  std::string download_link;
  std::string order_version_name;
  std::string order_amount;
  bool refund_notice_pending = false;
  std::string refund_notice_text;
  bool order_info_running = false;
  Tick order_info_started_at = 0;
  std::string toast_message;
  Tick toast_message_until = 0;

  // Discount offers
  bool modal_visible = false;
  int32_t modal_phase = 0;
  Tick modal_phase_since = 0;
  std::string next_modal_id;
  int32_t next_modal_level = 0;
  std::string active_modal_id;
  int32_t offered_level = 0;
  double original_price = 0;
  double new_price = 0;
  double discount_amount = 0;
  Tick close_intercepted_at = 0;
  Tick syscommand_close_intercepted_at = 0;

  // The double click that copies the phone or order number
  std::string copy_click_id;
  Tick copy_click_at = 0;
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
  s.active_modal_id.clear();
  s.offered_level = 0;
  clear_runtime_qr_picture();
  {
    std::lock_guard<std::mutex> hold(s.qr_picture_lock);
    s.qr_picture_url.clear();
  }
  s.pending_channel.clear();
  s.page = "home";
  s.submit_state = 0;
}
