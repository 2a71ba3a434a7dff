#include "layout/discount_modal.h"

#include "layout/layout_reader.h"

namespace {

void ReadTextStyle(const cJSON* object, ModalTextStyle& style) {
  ReadInt(object, "enabled", style.enabled);
  ReadString(object, "text", style.text);
  ReadString(object, "font_family", style.font_family);
  ReadInt(object, "font_size", style.font_size);
  ReadInt(object, "font_weight", style.font_weight);
  ReadInt(object, "font_italic", style.font_italic);
  ReadInt(object, "underline", style.underline);
  ReadString(object, "color", style.color);
  ReadString(object, "align", style.align);
  ReadInt(object, "margin_top", style.margin_top);
  ReadInt(object, "margin_bottom", style.margin_bottom);
  ReadFloat(object, "line_height", style.line_height);
}

void ReadPriceRow(const cJSON* object, ModalPriceRow& row) {
  ReadInt(object, "enabled", row.enabled);
  ReadString(object, "label_text", row.label_text);
  ReadString(object, "label_color", row.label_color);
  ReadInt(object, "label_size", row.label_size);
  ReadInt(object, "label_weight", row.label_weight);
  ReadString(object, "value_template", row.value_template);
  ReadString(object, "value_color", row.value_color);
  ReadInt(object, "value_size", row.value_size);
  ReadInt(object, "value_weight", row.value_weight);
  ReadInt(object, "value_strikethrough", row.value_strikethrough);
  ReadString(object, "align", row.align);
  ReadInt(object, "margin_top", row.margin_top);
  ReadInt(object, "margin_bottom", row.margin_bottom);
}

void ReadButtonStyle(const cJSON* object, ModalButtonStyle& button) {
  ReadInt(object, "enabled", button.enabled);
  ReadString(object, "text", button.text);
  ReadInt(object, "width", button.width);
  ReadInt(object, "height", button.height);
  ReadInt(object, "padding_x", button.padding_x);
  ReadString(object, "bg_color", button.bg_color);
  ReadString(object, "bg_color_hover", button.bg_color_hover);
  ReadString(object, "bg_color_active", button.bg_color_active);
  ReadString(object, "text_color", button.text_color);
  ReadString(object, "text_color_hover", button.text_color_hover);
  ReadString(object, "font_family", button.font_family);
  ReadInt(object, "font_size", button.font_size);
  ReadInt(object, "font_weight", button.font_weight);
  ReadInt(object, "font_italic", button.font_italic);
  ReadString(object, "border_color", button.border_color);
  ReadString(object, "border_color_hover", button.border_color_hover);
  ReadInt(object, "border_width", button.border_width);
  ReadInt(object, "border_radius", button.border_radius);
  ReadString(object, "shadow_color", button.shadow_color);
  ReadInt(object, "shadow_blur", button.shadow_blur);
  ReadInt(object, "shadow_offset_x", button.shadow_offset_x);
  ReadInt(object, "shadow_offset_y", button.shadow_offset_y);
  ReadInt(object, "margin_left", button.margin_left);
  ReadInt(object, "margin_right", button.margin_right);
  ReadInt(object, "margin_top", button.margin_top);
  if (const cJSON* on_click = JsonMember(object, "on_click")) {
    ReadString(on_click, "action", button.action);
    ReadInt(on_click, "discount_level", button.discount_level);
  }
}

void ReadBadge(const cJSON* object, ModalBadge& badge) {
  ReadInt(object, "enabled", badge.enabled);
  ReadString(object, "text", badge.text);
  ReadString(object, "position", badge.position);
  ReadInt(object, "offset_x", badge.offset_x);
  ReadInt(object, "offset_y", badge.offset_y);
  ReadString(object, "bg_color", badge.bg_color);
  ReadString(object, "text_color", badge.text_color);
  ReadInt(object, "font_size", badge.font_size);
  ReadInt(object, "font_weight", badge.font_weight);
  ReadInt(object, "padding_x", badge.padding_x);
  ReadInt(object, "padding_y", badge.padding_y);
  ReadInt(object, "border_radius", badge.border_radius);
}

void ReadOverlay(const cJSON* object, ModalOverlay& overlay) {
  ReadString(object, "bg_color", overlay.bg_color);
  ReadInt(object, "bg_alpha", overlay.bg_alpha);
  ReadString(object, "click_outside_action", overlay.click_outside_action);
}

void ReadBox(const cJSON* object, ModalBox& box) {
  ReadInt(object, "width", box.width);
  ReadInt(object, "height", box.height);
  ReadString(object, "align", box.align);
  ReadInt(object, "offset_y", box.offset_y);
  ReadString(object, "bg_color", box.bg_color);
  ReadInt(object, "bg_alpha", box.bg_alpha);
  ReadString(object, "border_color", box.border_color);
  ReadInt(object, "border_width", box.border_width);
  ReadInt(object, "border_radius", box.border_radius);
  ReadInt(object, "padding_top", box.padding_top);
  ReadInt(object, "padding_right", box.padding_right);
  ReadInt(object, "padding_bottom", box.padding_bottom);
  ReadInt(object, "padding_left", box.padding_left);
  ReadString(object, "shadow_color", box.shadow_color);
  ReadInt(object, "shadow_blur", box.shadow_blur);
  ReadInt(object, "shadow_offset_x", box.shadow_offset_x);
  ReadInt(object, "shadow_offset_y", box.shadow_offset_y);
}

// Reads the member `name` of `object` with `read` when the member is there; a member of
// another JSON type reads nothing, as every getter checks that its object is one.
template <typename Record>
void ReadPart(const cJSON* object, const char* name, void (*read)(const cJSON*, Record&), Record& record) {
  if (const cJSON* part = JsonMember(object, name)) read(part, record);
}

}  // namespace

ModalTextStyle DefaultTitle() {
  ModalTextStyle title;
  title.font_size = 22;
  title.font_weight = 700;
  title.color = "#ff4500";
  title.margin_bottom = 15;
  return title;
}

ModalTextStyle DefaultSubtitle() {
  ModalTextStyle subtitle;
  subtitle.enabled = 0;
  return subtitle;
}

ModalTextStyle DefaultExtraTip() {
  ModalTextStyle tip;
  tip.color = "#ff4500";
  tip.margin_top = 10;
  tip.margin_bottom = 20;
  return tip;
}

ModalPriceRow DefaultOriginalPriceRow() {
  ModalPriceRow row;
  row.label_text = "原价：";
  row.value_template = "￥{{original_price}}";
  row.value_color = "#999999";
  row.value_strikethrough = 1;
  return row;
}

ModalPriceRow DefaultNewPriceRow() {
  ModalPriceRow row;
  row.label_text = "优惠价：";
  row.value_template = "￥{{new_price}}";
  row.value_color = "#ff4500";
  row.value_size = 24;
  row.value_weight = 700;
  return row;
}

ModalButtonStyle DefaultPrimaryButton() {
  ModalButtonStyle primary;
  primary.bg_color = "#ff4500";
  primary.bg_color_hover = "#e03d00";
  primary.bg_color_active = "#cc3a00";
  primary.margin_right = 8;
  primary.margin_top = 20;
  primary.action = "accept_discount";
  return primary;
}

ModalButtonStyle DefaultSecondaryButton() {
  ModalButtonStyle secondary;
  secondary.bg_color = "#999999";
  secondary.bg_color_hover = "#777777";
  secondary.bg_color_active = "#666666";
  secondary.margin_left = 8;
  secondary.margin_top = 20;
  secondary.action = "reject_discount";
  return secondary;
}

ModalButtonStyle DefaultCloseMark() {
  ModalButtonStyle close;
  close.enabled = 0;
  close.text = "✕";
  close.width = 24;
  close.height = 24;
  close.bg_color = "transparent";
  close.bg_color_hover = "#f0f0f0";
  close.bg_color_active = "#e0e0e0";
  close.text_color = "#666666";
  close.font_size = 16;
  close.font_weight = 400;
  close.border_radius = 12;
  return close;
}

DiscountModal ParseDiscountModal(const cJSON* object) {
  DiscountModal modal;
  ReadString(object, "id", modal.id);
  ReadInt(object, "enabled", modal.enabled);
  ReadPart(object, "overlay", ReadOverlay, modal.overlay);
  ReadPart(object, "modal_box", ReadBox, modal.box);
  ReadPart(object, "title", ReadTextStyle, modal.title);
  ReadPart(object, "subtitle", ReadTextStyle, modal.subtitle);
  ReadPart(object, "extra_tip", ReadTextStyle, modal.extra_tip);
  ReadPart(object, "price_row_original", ReadPriceRow, modal.price_row_original);
  ReadPart(object, "price_row_new", ReadPriceRow, modal.price_row_new);
  ReadPart(object, "primary_button", ReadButtonStyle, modal.primary_button);
  ReadPart(object, "secondary_button", ReadButtonStyle, modal.secondary_button);
  ReadPart(object, "close_x_button", ReadButtonStyle, modal.close_x_button);
  ReadPart(object, "badge", ReadBadge, modal.badge);
  return modal;
}
