/*
 * Turns one JSON object of the layout document into a DiscountModal and supplies the defaults that
 * its styles start from. ParseDiscountModal creates a modal already filled with defaults and
 * passes each nested object through ReadPart to the matching Read function, so a value that is not
 * read leaves its default standing. With a findings sink the same pass also notes the names asked
 * for and reports wrong types and unknown names; with a null sink it only fills the record. Finish
 * has to come after the last getter of an object, because it compares the object's members with
 * the names noted so far.
 */
#include "layout/discount_modal.h"

#include "layout/layout_reader.h"

#include <string_view>
#include <utility>
#include <vector>

namespace {

// The members of one object of a modal definition as its reader reads them: each getter reads
// like ReadString, ReadInt, ... and, with a findings sink, reports a value of another JSON type
// and notes the name, so that Finish can report the members no getter asked for.
class Members {
 public:
  Members(const cJSON* object, LayoutFindings* findings, std::string pointer)
      : object_(object), findings_(findings), pointer_(std::move(pointer)) {}

  // The read is an argument of Check, so it runs before Check looks at the sink and the value is
  // stored whether or not findings are collected.
  void String(const char* name, std::string& out) { Check(name, ReadString(object_, name, out), "a string"); }
  void Int(const char* name, int32_t& out) { Check(name, ReadInt(object_, name, out), "a number"); }
  void Float(const char* name, float& out) { Check(name, ReadFloat(object_, name, out), "a number"); }

  const cJSON* object() const { return object_; }
  LayoutFindings* findings() const { return findings_; }
  const std::string& pointer() const { return pointer_; }
  // Marks a name as known without reading it, for members handled outside the getters. names_
  // keeps views, not copies, so the characters must outlive this object; the callers here pass
  // string literals.
  void Note(const char* name) {
    if (findings_) names_.push_back(name);
  }

  void Finish() {
    if (findings_) ReportUnknownMembers(object_, names_, pointer_, *findings_);
  }

 private:
  // The name is noted even when the read failed, so a member of the wrong type gives one error
  // here and is not reported again as unknown by Finish.
  void Check(const char* name, bool read, const char* expected) {
    if (!findings_) return;
    names_.push_back(name);
    if (read) return;
    // A failed read has two causes: an absent member is normal and ends silently, while a present
    // one has the wrong type and is reported.
    const cJSON* item = JsonMember(object_, name);
    if (!item) return;
    // item->string is the spelling used in the document, which can differ from `name` in case, so
    // the message and the pointer show what the layout really contains.
    std::string message = "field \"" + std::string(item->string) + "\" must be " + expected + ", found " +
                          std::string(JsonTypeName(item)) + "; the default is used";
    // The string_view makes this a comparison of characters; comparing the two char pointers
    // directly would compare addresses.
    if (std::string_view(expected) == "a number" && cJSON_IsString(item)) {
      message += " (a number sent as text is not read)";
    }
    findings_->Error(PointerTo(pointer_, item->string), message);
  }

  // Borrowed from the parsed JSON tree, like the sink below; both must outlive this reader.
  const cJSON* object_;
  LayoutFindings* findings_;
  std::string pointer_;
  std::vector<std::string_view> names_;
};

// Shared by title, subtitle and extra_tip, which differ only in the defaults already present in
// `style`. A field added to the record needs a getter here too, otherwise its member stays unread
// and is reported as unknown.
void ReadTextStyle(Members& r, ModalTextStyle& style) {
  r.Int("enabled", style.enabled);
  r.String("text", style.text);
  r.String("font_family", style.font_family);
  r.Int("font_size", style.font_size);
  r.Int("font_weight", style.font_weight);
  r.Int("font_italic", style.font_italic);
  r.Int("underline", style.underline);
  r.String("color", style.color);
  r.String("align", style.align);
  r.Int("margin_top", style.margin_top);
  r.Int("margin_bottom", style.margin_bottom);
  r.Float("line_height", style.line_height);
}

void ReadPriceRow(Members& r, ModalPriceRow& row) {
  r.Int("enabled", row.enabled);
  r.String("label_text", row.label_text);
  r.String("label_color", row.label_color);
  r.Int("label_size", row.label_size);
  r.Int("label_weight", row.label_weight);
  r.String("value_template", row.value_template);
  r.String("value_color", row.value_color);
  r.Int("value_size", row.value_size);
  r.Int("value_weight", row.value_weight);
  r.Int("value_strikethrough", row.value_strikethrough);
  r.String("align", row.align);
  r.Int("margin_top", row.margin_top);
  r.Int("margin_bottom", row.margin_bottom);
}

// Serves the two action buttons and the close mark. The action and its discount level sit in a
// nested "on_click" object in the JSON but end up in the same flat record as the styling.
void ReadButtonStyle(Members& r, ModalButtonStyle& button) {
  r.Int("enabled", button.enabled);
  r.String("text", button.text);
  r.Int("width", button.width);
  r.Int("height", button.height);
  r.Int("padding_x", button.padding_x);
  r.String("bg_color", button.bg_color);
  r.String("bg_color_hover", button.bg_color_hover);
  r.String("bg_color_active", button.bg_color_active);
  r.String("text_color", button.text_color);
  r.String("text_color_hover", button.text_color_hover);
  r.String("font_family", button.font_family);
  r.Int("font_size", button.font_size);
  r.Int("font_weight", button.font_weight);
  r.Int("font_italic", button.font_italic);
  r.String("border_color", button.border_color);
  r.String("border_color_hover", button.border_color_hover);
  r.Int("border_width", button.border_width);
  r.Int("border_radius", button.border_radius);
  r.String("shadow_color", button.shadow_color);
  r.Int("shadow_blur", button.shadow_blur);
  r.Int("shadow_offset_x", button.shadow_offset_x);
  r.Int("shadow_offset_y", button.shadow_offset_y);
  r.Int("margin_left", button.margin_left);
  r.Int("margin_right", button.margin_right);
  r.Int("margin_top", button.margin_top);
  // A second reader handles this member, so without the note the Finish of the button itself would
  // call it unknown.
  r.Note("on_click");
  if (const cJSON* on_click = JsonMember(r.object(), "on_click")) {
    // The pointer text is built only when a sink will use it, for example
    // ".../primary_button/on_click".
    Members click(on_click, r.findings(), r.findings() ? PointerTo(r.pointer(), on_click->string) : std::string());
    if (r.findings() && !cJSON_IsObject(on_click)) {
      r.findings()->Error(click.pointer(), "\"on_click\" must be an object, found " +
                                               std::string(JsonTypeName(on_click)) + "; the default action is used");
    }
    // These getters also run when "on_click" is not an object; they then find nothing, and the
    // action from the button's defaults stays.
    click.String("action", button.action);
    click.Int("discount_level", button.discount_level);
    click.Finish();
  }
}

void ReadBadge(Members& r, ModalBadge& badge) {
  r.Int("enabled", badge.enabled);
  r.String("text", badge.text);
  r.String("position", badge.position);
  r.Int("offset_x", badge.offset_x);
  r.Int("offset_y", badge.offset_y);
  r.String("bg_color", badge.bg_color);
  r.String("text_color", badge.text_color);
  r.Int("font_size", badge.font_size);
  r.Int("font_weight", badge.font_weight);
  r.Int("padding_x", badge.padding_x);
  r.Int("padding_y", badge.padding_y);
  r.Int("border_radius", badge.border_radius);
}

void ReadOverlay(Members& r, ModalOverlay& overlay) {
  r.String("bg_color", overlay.bg_color);
  r.Int("bg_alpha", overlay.bg_alpha);
  r.String("click_outside_action", overlay.click_outside_action);
}

void ReadBox(Members& r, ModalBox& box) {
  r.Int("width", box.width);
  r.Int("height", box.height);
  r.String("align", box.align);
  r.Int("offset_y", box.offset_y);
  r.String("bg_color", box.bg_color);
  r.Int("bg_alpha", box.bg_alpha);
  r.String("border_color", box.border_color);
  r.Int("border_width", box.border_width);
  r.Int("border_radius", box.border_radius);
  r.Int("padding_top", box.padding_top);
  r.Int("padding_right", box.padding_right);
  r.Int("padding_bottom", box.padding_bottom);
  r.Int("padding_left", box.padding_left);
  r.String("shadow_color", box.shadow_color);
  r.Int("shadow_blur", box.shadow_blur);
  r.Int("shadow_offset_x", box.shadow_offset_x);
  r.Int("shadow_offset_y", box.shadow_offset_y);
}

// Reads the member `name` of `object` with `read` when the member is there; a member of
// another JSON type reads nothing, as every getter checks that its object is one.
template <typename Record>
void ReadPart(Members& r, const char* name, void (*read)(Members&, Record&), Record& record) {
  // The name goes through no getter of `r`, so it is noted here to keep the enclosing Finish from
  // reporting it.
  r.Note(name);
  const cJSON* part = JsonMember(r.object(), name);
  // An absent part is no error: the record keeps its defaults and nothing is reported.
  if (!part) return;
  Members members(part, r.findings(), r.findings() ? PointerTo(r.pointer(), part->string) : std::string());
  if (r.findings() && !cJSON_IsObject(part)) {
    r.findings()->Error(members.pointer(), "\"" + std::string(part->string) + "\" must be an object, found " +
                                               std::string(JsonTypeName(part)) + "; its defaults are used");
  }
  // The part has its own list of names, so names are checked per nesting level: "text" is known
  // inside "title" but unknown directly in the modal.
  read(members, record);
  members.Finish();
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

// With `enabled` at 0 here, a layout that gives the subtitle only a text does not change the flag;
// it has to give "enabled" as well.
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

// The template stays plain text while parsing; the {{original_price}} placeholder is passed on
// unfilled.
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

// The action set here survives an "on_click" that gives only a discount level, since each member
// replaces its own default and no other.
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

// The radius of 12 is half of the 24 by 24 size, which rounds the hover background to a circle. No
// action is set, so it stays empty unless "on_click" names one.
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

// `pointer` is the place of the object in the document and matters only for findings. A missing
// "id" leaves modal.id empty, which ParseLayoutPage takes as the sign to leave the modal out.
DiscountModal ParseDiscountModal(const cJSON* object, LayoutFindings* findings, const std::string& pointer) {
  DiscountModal modal;
  Members r(object, findings, pointer);
  // The page reader has already used "type" to choose this function. Its value is not needed
  // again, but without the note it would draw an unknown-field warning.
  r.Note("type");
  r.String("id", modal.id);
  r.Int("enabled", modal.enabled);
  ReadPart(r, "overlay", ReadOverlay, modal.overlay);
  ReadPart(r, "modal_box", ReadBox, modal.box);
  ReadPart(r, "title", ReadTextStyle, modal.title);
  ReadPart(r, "subtitle", ReadTextStyle, modal.subtitle);
  ReadPart(r, "extra_tip", ReadTextStyle, modal.extra_tip);
  ReadPart(r, "price_row_original", ReadPriceRow, modal.price_row_original);
  ReadPart(r, "price_row_new", ReadPriceRow, modal.price_row_new);
  ReadPart(r, "primary_button", ReadButtonStyle, modal.primary_button);
  ReadPart(r, "secondary_button", ReadButtonStyle, modal.secondary_button);
  ReadPart(r, "close_x_button", ReadButtonStyle, modal.close_x_button);
  ReadPart(r, "badge", ReadBadge, modal.badge);
  r.Finish();
  return modal;
}
