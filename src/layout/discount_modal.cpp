#include "layout/discount_modal.h"

#include "layout/layout_fields.h"
#include "layout/layout_reader.h"

#include <span>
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

// Reads each field of the table into `record`, in the table's order.
template <typename Record>
void ReadRecord(Members& r, std::span<const FieldOf<Record>> fields, Record& record) {
  for (const FieldOf<Record>& field : fields) {
    const char* name = field.name.data();  // the table's names are literals
    switch (field.json) {
      case FieldJson::kString:
        r.String(name, record.*field.text);
        break;
      case FieldJson::kInt:
        r.Int(name, record.*field.number);
        break;
      case FieldJson::kNumber:
        r.Float(name, record.*field.real);
        break;
      case FieldJson::kBool:
      case FieldJson::kStringList:
        break;  // no modal field is one
    }
  }
}

// A button also has its click inside "on_click".
void ReadRecord(Members& r, std::span<const FieldOf<ModalButtonStyle>> fields, ModalButtonStyle& button) {
  ReadRecord<ModalButtonStyle>(r, fields, button);
  r.Note("on_click");
  if (const cJSON* on_click = JsonMember(r.object(), "on_click")) {
    Members click(on_click, r.findings(), r.findings() ? PointerTo(r.pointer(), on_click->string) : std::string());
    if (r.findings() && !cJSON_IsObject(on_click)) {
      r.findings()->Error(click.pointer(), "\"on_click\" must be an object, found " +
                                               std::string(JsonTypeName(on_click)) + "; the default action is used");
    }
    ReadRecord<ModalButtonStyle>(click, ModalClickFields(), button);
    click.Finish();
  }
}

// Reads the member `name` of `object` by its fields when the member is there; a member of
// another JSON type reads nothing, as every getter checks that its object is one.
template <typename Record>
void ReadPart(Members& r, const char* name, std::span<const FieldOf<Record>> fields, Record& record) {
  r.Note(name);
  const cJSON* part = JsonMember(r.object(), name);
  if (!part) return;
  Members members(part, r.findings(), r.findings() ? PointerTo(r.pointer(), part->string) : std::string());
  if (r.findings() && !cJSON_IsObject(part)) {
    r.findings()->Error(members.pointer(), "\"" + std::string(part->string) + "\" must be an object, found " +
                                               std::string(JsonTypeName(part)) + "; its defaults are used");
  }
  ReadRecord(members, fields, record);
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

DiscountModal ParseDiscountModal(const cJSON* object, LayoutFindings* findings, const std::string& pointer) {
  DiscountModal modal;
  Members r(object, findings, pointer);
  r.Note("type");
  ReadRecord(r, ModalEntryFields(), modal);
  ReadPart(r, "overlay", ModalOverlayFields(), modal.overlay);
  ReadPart(r, "modal_box", ModalBoxFields(), modal.box);
  ReadPart(r, "title", ModalTextFields(), modal.title);
  ReadPart(r, "subtitle", ModalTextFields(), modal.subtitle);
  ReadPart(r, "extra_tip", ModalTextFields(), modal.extra_tip);
  ReadPart(r, "price_row_original", ModalPriceRowFields(), modal.price_row_original);
  ReadPart(r, "price_row_new", ModalPriceRowFields(), modal.price_row_new);
  ReadPart(r, "primary_button", ModalButtonFields(), modal.primary_button);
  ReadPart(r, "secondary_button", ModalButtonFields(), modal.secondary_button);
  ReadPart(r, "close_x_button", ModalButtonFields(), modal.close_x_button);
  ReadPart(r, "badge", ModalBadgeFields(), modal.badge);
  r.Finish();
  return modal;
}
