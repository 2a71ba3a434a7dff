#pragma once
// The order result panel that takes the place of the "info_table" block on the order page: a
// five-row box with the version bought, the download and customer-service buttons, a tip
// line with the customer-service address, the two copy buttons and, for card orders, the
// delivered card content. The buttons record their targets in the frame's hit list.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/drawing_surface.h"
#include "gfx/hit_list.h"
#include "render/resolved_block.h"
#include "session/session_state.h"

// The four buttons, in the order they are drawn.
enum class OrderPanelButton { kDownload = 0, kServiceOpen = 1, kCopyService = 2, kCopyDownload = 3 };
inline constexpr int kOrderPanelButtonCount = 4;

struct OrderPanelButtonStyle {
  std::string label;
  Color fill;
  Color text_color;
  int32_t size = 13;
  int32_t width = 0;
  int32_t height = 28;
};

// The style of one button: the first of the order page's `blocks` whose type is the button's
// ("download_button", "service_button_order", "copy_service_button",
// "copy_download_button"), visible or not, with its content as laid out and each empty or
// non-positive field replaced by the button's default. The download and customer-service buttons are 70 wide by default
// when the first column is narrower than 200, else 80; the copy buttons 130.
OrderPanelButtonStyle OrderPanelButtonStyleOf(const std::vector<ResolvedBlock>& blocks, OrderPanelButton button,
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
  std::string download_link;  // the order's, read out with the download button
  std::string order_version_name;
  std::string selected_version_name;
  std::string service_url;
  // The order page's blocks as the frame resolved them, source of the button styles.
  const std::vector<ResolvedBlock>* order_blocks = nullptr;
};

// The session's values with the order details the frame was prepared from, and the frame's
// `order_blocks`.
OrderPanelInputs OrderPanelInputsOf(const SessionState& session, const OrderDetails& details,
                                    const std::vector<ResolvedBlock>& order_blocks);

// Draws the panel for the "info_table" block and records the targets of its four buttons in
// drawing order (download, service, copy service, copy download); nothing, and no target, when
// `w` or `h` is below 1. Rows are `row_height` high (40 below 1); the five rows are centred on the block
// vertically but never start above it. The first column is `col_width` wide (half of `w` when
// below 1 or not narrower than the block).
void DrawOrderInfoPanel(DrawingSurface& surface, const ResolvedBlock& resolved, const OrderPanelInputs& inputs,
                        HitList& hits);

