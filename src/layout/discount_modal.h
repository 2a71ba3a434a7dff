/*
 * Holds the data of a discount modal as plain value records whose member initializers are the
 * defaults. The Default functions adjust a general style for one use, and DiscountModal calls them
 * in its own initializers, so a new object is complete before any JSON is read. The parser then
 * overwrites single fields, which is why a partial definition still gives a full modal.
 */
#pragma once
// A discount offer definition from the layout document. A style record on its own holds the
// general defaults; a DiscountModal holds each style with the differences of its use, so
// `DiscountModal{}` is the definition of an entry that names nothing.

#include <cstdint>
#include <string>

// Flags such as `enabled` are int32_t because the parser reads them as JSON numbers; a JSON true
// counts as the wrong type and leaves the default.
struct ModalTextStyle {
  int32_t enabled = 1;
  std::string text;
  std::string font_family = "Microsoft YaHei UI";
  int32_t font_size = 14;
  int32_t font_weight = 400;
  int32_t font_italic = 0;
  int32_t underline = 0;
  std::string color = "#333333";
  std::string align = "center";
  int32_t margin_top = 0;
  int32_t margin_bottom = 0;
  float line_height = 1.5f;
};

// Label and value carry separate colours, sizes and weights, so the original price can be struck
// through without touching its label. Both texts are empty here and are set by the two price row
// functions.
struct ModalPriceRow {
  int32_t enabled = 1;
  std::string label_text;
  std::string label_color = "#333333";
  int32_t label_size = 16;
  int32_t label_weight = 400;
  std::string value_template;
  std::string value_color = "#333333";
  int32_t value_size = 16;
  int32_t value_weight = 400;
  int32_t value_strikethrough = 0;
  std::string align = "space_between";
  int32_t margin_top = 8;
  int32_t margin_bottom = 8;
};

// The fields mirror the members of a button object, except `action` and `discount_level`, which
// the parser takes from the nested "on_click" object.
struct ModalButtonStyle {
  int32_t enabled = 1;
  std::string text;
  int32_t width = 0;
  int32_t height = 40;
  int32_t padding_x = 30;
  std::string bg_color = "#cccccc";
  std::string bg_color_hover = "#bbbbbb";
  std::string bg_color_active = "#aaaaaa";
  std::string text_color = "#ffffff";
  std::string text_color_hover = "#ffffff";
  std::string font_family = "Microsoft YaHei UI";
  int32_t font_size = 14;
  int32_t font_weight = 700;
  int32_t font_italic = 0;
  std::string border_color;
  std::string border_color_hover;
  int32_t border_width = 0;
  int32_t border_radius = 4;
  std::string shadow_color;
  int32_t shadow_blur = 0;
  int32_t shadow_offset_x = 0;
  int32_t shadow_offset_y = 0;
  int32_t margin_left = 0;
  int32_t margin_right = 0;
  int32_t margin_top = 0;
  std::string action;
  int32_t discount_level = 0;
};

// Used once per modal, like the overlay and the box, so it needs no Default function: these
// initializers are already the values a modal starts with.
struct ModalBadge {
  int32_t enabled = 0;
  std::string text = "限时";
  std::string position = "top_right";
  int32_t offset_x = -8;
  int32_t offset_y = -8;
  std::string bg_color = "#ff4500";
  std::string text_color = "#ffffff";
  int32_t font_size = 12;
  int32_t font_weight = 700;
  int32_t padding_x = 8;
  int32_t padding_y = 4;
  int32_t border_radius = 4;
};

struct ModalOverlay {
  std::string bg_color = "#000000";
  int32_t bg_alpha = 50;
  std::string click_outside_action = "none";
};

struct ModalBox {
  int32_t width = 420;
  int32_t height = 0;
  std::string align = "center";
  int32_t offset_y = 0;
  std::string bg_color = "#ffffff";
  int32_t bg_alpha = 100;
  std::string border_color;
  int32_t border_width = 0;
  int32_t border_radius = 8;
  int32_t padding_top = 30;
  int32_t padding_right = 30;
  int32_t padding_bottom = 30;
  int32_t padding_left = 30;
  std::string shadow_color = "#00000040";
  int32_t shadow_blur = 20;
  int32_t shadow_offset_x = 0;
  int32_t shadow_offset_y = 4;
};

// The styles with the differences of their use.
ModalTextStyle DefaultTitle();
// Each of these functions returns a new value, so changing the style of one modal cannot affect
// another.
ModalTextStyle DefaultSubtitle();
ModalTextStyle DefaultExtraTip();
ModalPriceRow DefaultOriginalPriceRow();
ModalPriceRow DefaultNewPriceRow();
ModalButtonStyle DefaultPrimaryButton();
ModalButtonStyle DefaultSecondaryButton();
ModalButtonStyle DefaultCloseMark();

// Members are filled by name, so their order here need not follow the order in which the parser
// reads them. A new part needs both a member here and a ReadPart call in ParseDiscountModal.
struct DiscountModal {
  // Key of the modal in LayoutPage::modals; a modal whose id is empty is not stored there.
  std::string id;
  int32_t enabled = 1;
  ModalOverlay overlay;
  ModalBox box;
  ModalTextStyle title = DefaultTitle();
  ModalTextStyle subtitle = DefaultSubtitle();
  ModalPriceRow price_row_original = DefaultOriginalPriceRow();
  ModalPriceRow price_row_new = DefaultNewPriceRow();
  ModalTextStyle extra_tip = DefaultExtraTip();
  ModalButtonStyle primary_button = DefaultPrimaryButton();
  ModalButtonStyle secondary_button = DefaultSecondaryButton();
  ModalButtonStyle close_x_button = DefaultCloseMark();
  ModalBadge badge;
};
