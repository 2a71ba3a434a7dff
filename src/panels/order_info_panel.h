#pragma once
// The order result panel that takes the place of the "info_table" block on the order page: a
// five-row box with the version bought, the download and customer-service buttons, a tip
// line with the customer-service address, the two copy buttons and, for card orders, the
// delivered card content. The buttons record their targets in the frame's hit list.

#include <cstddef>
#include <string>
#include <string_view>

#include "gfx/drawing_surface.h"
#include "gfx/hit_list.h"
#include "layout/layout_block.h"
#include "session/session_state.h"

// The four buttons, in the order they are drawn.
enum class OrderPanelButton { kDownload = 0, kServiceOpen = 1, kCopyService = 2, kCopyDownload = 3 };
inline constexpr int kOrderPanelButtonCount = 4;

struct OrderPanelButtonStyle {
  std::string label;
  std::string fill;
  std::string text_color;
  int32_t size = 13;
  int32_t width = 0;
  int32_t height = 28;
};

// The style of one button: the first block of `order_page` whose type is the button's
// ("download_button", "service_button_order", "copy_service_button",
// "copy_download_button"), visible or not, with each empty or non-positive field replaced by
// the button's default. The download and customer-service buttons are 70 wide by default
// when the first column is narrower than 200, else 80; the copy buttons 130.
OrderPanelButtonStyle OrderPanelButtonStyleOf(const LayoutPage& order_page, OrderPanelButton button,
                                              int32_t first_column_width);

// The action the click handler runs for the button.
ClickAction OrderPanelButtonAction(OrderPanelButton button);

inline constexpr size_t kCardContentShownBytes = 200;

// The card content as row 4 shows it: unchanged up to 200 bytes; a longer one is cut to at
// most its first 200 bytes, moved back to the start of a UTF-8 character so that no
// character is split, and followed by "...".
std::string CardContentShown(std::string_view card_content);

// What the panel shows besides the block's own fields.
struct OrderPanelInputs {
  bool details_loaded = false;
  bool is_card_order = false;
  std::string card_content;
  std::string order_version_name;
  std::string selected_version_name;
  std::string service_url;
  const LayoutPage* order_page = nullptr;  // the stored order page, source of the button styles
};

// The session's values with the order details the frame was prepared from.
OrderPanelInputs OrderPanelInputsOf(const SessionState& session, const OrderDetails& details);

// Draws the panel for the "info_table" block and records the targets of its four buttons in
// drawing order (download, service, copy service, copy download); nothing, and no target, when
// `w` or `h` is below 1. Rows are `row_height` high (40 below 1); the five rows are centred on the block
// vertically but never start above it. The first column is `col_width` wide (half of `w` when
// below 1 or not narrower than the block).
void DrawOrderInfoPanel(DrawingSurface& surface, const LayoutBlock& block, const OrderPanelInputs& inputs,
                        HitList& hits);

