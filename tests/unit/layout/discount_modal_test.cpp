/*
 * Checks how a discount modal is read from JSON, from an entry with nothing in it to one with all
 * its keys set. Defaults come first and the JSON is laid over them, so an absent or wrongly typed
 * member leaves the default of that particular place standing. The tests for full entries work in
 * pairs: one helper writes JSON with values computed from a prefix and a base number, and its
 * partner recomputes the same values to check the parsed struct. Both halves of a pair therefore
 * have to change together.
 */
#include "layout/discount_modal.h"

#include <gtest/gtest.h>

#include <string>

#include "layout/layout_reader.h"

namespace {

// The JSON document is a local and ends with this call, so the returned modal must not point into
// it. EXPECT is used because ASSERT cannot return from a function with a result; after a failed
// parse the null document simply yields the defaults.
DiscountModal ParseModal(const std::string& json) {
  JsonDoc doc = ParseJson(json);
  EXPECT_NE(doc, nullptr) << json;
  return ParseDiscountModal(doc.get());
}

// The title, subtitle and tip share one struct, as do the two price rows and the three buttons,
// yet their defaults differ. They therefore belong to the place of use: font size is 22 for the
// title but 14 for the subtitle.
TEST(LayoutDiscountModal, BareEntryGetsThePerUseDefaults) {
  DiscountModal m = ParseModal(R"({"type": "discount_modal", "id": "first_discount_modal"})");
  EXPECT_EQ(m.id, "first_discount_modal");
  EXPECT_EQ(m.enabled, 1);
  EXPECT_EQ(m.overlay.bg_color, "#000000");
  EXPECT_EQ(m.overlay.bg_alpha, 50);
  EXPECT_EQ(m.overlay.click_outside_action, "none");
  EXPECT_EQ(m.box.width, 420);
  EXPECT_EQ(m.box.height, 0);
  EXPECT_EQ(m.box.shadow_color, "#00000040");
  EXPECT_EQ(m.box.shadow_offset_y, 4);

  EXPECT_EQ(m.title.enabled, 1);
  EXPECT_EQ(m.title.font_size, 22);
  EXPECT_EQ(m.title.font_weight, 700);
  EXPECT_EQ(m.title.color, "#ff4500");
  EXPECT_EQ(m.title.margin_bottom, 15);
  // 1.5 has an exact float representation, so plain equality is enough here.
  EXPECT_EQ(m.title.line_height, 1.5f);
  EXPECT_EQ(m.subtitle.enabled, 0);
  EXPECT_EQ(m.subtitle.font_size, 14);
  EXPECT_EQ(m.subtitle.color, "#333333");
  EXPECT_EQ(m.extra_tip.color, "#ff4500");
  EXPECT_EQ(m.extra_tip.margin_top, 10);
  EXPECT_EQ(m.extra_tip.margin_bottom, 20);

  // The placeholder in the template is kept as written; parsing does not put a price in its place.
  EXPECT_EQ(m.price_row_original.label_text, "原价：");
  EXPECT_EQ(m.price_row_original.value_template, "￥{{original_price}}");
  EXPECT_EQ(m.price_row_original.value_color, "#999999");
  EXPECT_EQ(m.price_row_original.value_strikethrough, 1);
  EXPECT_EQ(m.price_row_original.value_size, 16);
  EXPECT_EQ(m.price_row_new.label_text, "优惠价：");
  EXPECT_EQ(m.price_row_new.value_template, "￥{{new_price}}");
  EXPECT_EQ(m.price_row_new.value_color, "#ff4500");
  EXPECT_EQ(m.price_row_new.value_size, 24);
  EXPECT_EQ(m.price_row_new.value_weight, 700);
  EXPECT_EQ(m.price_row_new.value_strikethrough, 0);

  // The two buttons mirror each other: the primary one has its margin of 8 on the right, the
  // secondary one on the left.
  EXPECT_EQ(m.primary_button.enabled, 1);
  EXPECT_EQ(m.primary_button.bg_color, "#ff4500");
  EXPECT_EQ(m.primary_button.bg_color_hover, "#e03d00");
  EXPECT_EQ(m.primary_button.bg_color_active, "#cc3a00");
  EXPECT_EQ(m.primary_button.margin_right, 8);
  EXPECT_EQ(m.primary_button.margin_top, 20);
  EXPECT_EQ(m.primary_button.action, "accept_discount");
  EXPECT_EQ(m.primary_button.height, 40);
  EXPECT_EQ(m.primary_button.font_weight, 700);
  EXPECT_EQ(m.secondary_button.bg_color, "#999999");
  EXPECT_EQ(m.secondary_button.bg_color_hover, "#777777");
  EXPECT_EQ(m.secondary_button.bg_color_active, "#666666");
  EXPECT_EQ(m.secondary_button.margin_left, 8);
  EXPECT_EQ(m.secondary_button.margin_top, 20);
  EXPECT_EQ(m.secondary_button.action, "reject_discount");

  // This button starts disabled and with an empty action, unlike the other two, so an entry that
  // enables it has to name the action in "on_click" as well.
  const ModalButtonStyle& close = m.close_x_button;
  EXPECT_EQ(close.enabled, 0);
  EXPECT_EQ(close.text, "✕");
  EXPECT_EQ(close.width, 24);
  EXPECT_EQ(close.height, 24);
  EXPECT_EQ(close.bg_color, "transparent");
  EXPECT_EQ(close.bg_color_hover, "#f0f0f0");
  EXPECT_EQ(close.bg_color_active, "#e0e0e0");
  EXPECT_EQ(close.text_color, "#666666");
  EXPECT_EQ(close.font_size, 16);
  EXPECT_EQ(close.font_weight, 400);
  EXPECT_EQ(close.border_radius, 12);
  EXPECT_EQ(close.action, "");

  // The text, position and offsets are filled in although the badge is off, so an entry only needs
  // to set "enabled" to get a complete badge.
  EXPECT_EQ(m.badge.enabled, 0);
  EXPECT_EQ(m.badge.text, "限时");
  EXPECT_EQ(m.badge.position, "top_right");
  EXPECT_EQ(m.badge.offset_x, -8);
  EXPECT_EQ(m.badge.offset_y, -8);
}

// A modal made in code and one parsed from an empty object must agree, so code can use either
// without setting defaults itself.
TEST(LayoutDiscountModal, DefaultConstructionMatchesAParsedEmptyEntry) {
  DiscountModal made;
  DiscountModal parsed = ParseModal("{}");
  EXPECT_EQ(made.title.font_size, parsed.title.font_size);
  EXPECT_EQ(made.close_x_button.text, parsed.close_x_button.text);
  EXPECT_EQ(made.secondary_button.action, parsed.secondary_button.action);
  EXPECT_EQ(made.price_row_new.value_size, parsed.price_row_new.value_size);
  // Every per-use difference, not only the general defaults.
  EXPECT_EQ(made.title.color, "#ff4500");
  EXPECT_EQ(made.subtitle.enabled, 0);
  EXPECT_EQ(made.extra_tip.margin_bottom, 20);
  EXPECT_EQ(made.price_row_original.value_strikethrough, 1);
  EXPECT_EQ(made.primary_button.margin_top, 20);
  EXPECT_EQ(made.close_x_button.enabled, 0);
  // A non-object reads nothing.
  EXPECT_EQ(ParseDiscountModal(nullptr).primary_button.action, "accept_discount");
}

// Each row gives a small piece of JSON and checks both the values it changes and neighbours that
// must stay as they were.
TEST(LayoutDiscountModal, PartialOverridesKeepTheRest) {
  struct Case {
    const char* json;
    // A lambda without captures converts to this plain function pointer, so the checks cannot use
    // local variables of the test.
    void (*check)(const DiscountModal&);
  };
  // The first two rows show that "enabled" is a number: false is ignored and leaves 1, while 0
  // turns the modal off.
  const Case cases[] = {
      {R"({"enabled": false})", [](const DiscountModal& m) { EXPECT_EQ(m.enabled, 1); }},
      {R"({"enabled": 0})", [](const DiscountModal& m) { EXPECT_EQ(m.enabled, 0); }},
      {R"({"title": {"text": "Wait!"}})",
       [](const DiscountModal& m) {
         EXPECT_EQ(m.title.text, "Wait!");
         // An object that sets only the text must not reset its siblings to general defaults;
         // these are the title's own values.
         EXPECT_EQ(m.title.font_size, 22);
         EXPECT_EQ(m.title.font_weight, 700);
         EXPECT_EQ(m.title.color, "#ff4500");
       }},
      {R"({"primary_button": {"on_click": {"discount_level": 2}}})",
       [](const DiscountModal& m) {
         // An "on_click" without an action keeps the default one, so the level can be given by
         // itself.
         EXPECT_EQ(m.primary_button.action, "accept_discount");
         EXPECT_EQ(m.primary_button.discount_level, 2);
       }},
      {R"({"secondary_button": {"ON_CLICK": {"Action": "close_modal"}, "Text": "No"}})",
       [](const DiscountModal& m) {
         // Member names are matched without regard to case, in nested objects too.
         EXPECT_EQ(m.secondary_button.action, "close_modal");
         EXPECT_EQ(m.secondary_button.text, "No");
       }},
      {R"({"primary_button": {"action": "reject_discount", "discount_level": 1}})",
       [](const DiscountModal& m) {  // the action keys live in "on_click" only
         EXPECT_EQ(m.primary_button.action, "accept_discount");
         EXPECT_EQ(m.primary_button.discount_level, 0);
       }},
      {R"({"badge": {"enabled": 1}})",
       [](const DiscountModal& m) {
         EXPECT_EQ(m.badge.enabled, 1);
         EXPECT_EQ(m.badge.text, "限时");
         EXPECT_EQ(m.badge.position, "top_right");
         EXPECT_EQ(m.badge.offset_x, -8);
         EXPECT_EQ(m.badge.offset_y, -8);
       }},
      {R"({"title": {"line_height": 1.25, "font_size": 15.9}})",
       [](const DiscountModal& m) {
         EXPECT_EQ(m.title.line_height, 1.25f);
         // Fractions are cut off, not rounded: 15.9 becomes 15.
         EXPECT_EQ(m.title.font_size, 15);
       }},
      {R"({"subtitle": {"line_height": "2", "enabled": 1}})",
       [](const DiscountModal& m) {
         // The string "2" is not converted to a number, so the default line height stays, while
         // "enabled" in the same object is still read.
         EXPECT_EQ(m.subtitle.line_height, 1.5f);
         EXPECT_EQ(m.subtitle.enabled, 1);
       }},
      {R"({"overlay": 3, "modal_box": "wide", "title": [{"text": "x"}]})",
       [](const DiscountModal& m) {
         // A section that is not an object is skipped whole. The array around the title is not
         // opened, so its text stays empty.
         EXPECT_EQ(m.overlay.bg_alpha, 50);
         EXPECT_EQ(m.box.width, 420);
         EXPECT_EQ(m.title.text, "");
       }},
      {R"({"ID": "second_discount_modal", "Modal_Box": {"WIDTH": 360, "width": 1}})",
       [](const DiscountModal& m) {
         EXPECT_EQ(m.id, "second_discount_modal");
         // "WIDTH" and "width" are the same member to the reader and the first one wins, giving
         // 360 rather than 1.
         EXPECT_EQ(m.box.width, 360);
       }},
      {R"({"id": 7, "modal_box": {"width": "360", "height": 1e12}})",
       [](const DiscountModal& m) {
         EXPECT_EQ(m.id, "");
         // The width is a string and falls back to 420, while the height is a number too large for
         // 32 bits and is limited to 2147483647.
         EXPECT_EQ(m.box.width, 420);
         EXPECT_EQ(m.box.height, 2147483647);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    c.check(ParseModal(c.json));
  }
}

// Every key, set to a value of its own, lands in its field.
std::string TextStyleJson(const std::string& p, int n) {
  // The prefix p marks the strings and the base n the numbers: with "t-" and 100 the text is
  // "t-text", the font size 101 and the bottom margin 106. The line height is fixed at 2.75, which
  // differs from the default and is exact as a float.
  return "{\"enabled\": " + std::to_string(n) + ", \"text\": \"" + p + "text\", \"font_family\": \"" + p +
         "font\", \"font_size\": " + std::to_string(n + 1) + ", \"font_weight\": " + std::to_string(n + 2) +
         ", \"font_italic\": " + std::to_string(n + 3) + ", \"underline\": " + std::to_string(n + 4) +
         ", \"color\": \"" + p + "color\", \"align\": \"" + p +
         "align\", \"margin_top\": " + std::to_string(n + 5) +
         ", \"margin_bottom\": " + std::to_string(n + 6) + ", \"line_height\": 2.75}";
}

// The offsets repeat those of TextStyleJson; a field added there needs the same offset here.
void ExpectTextStyle(const ModalTextStyle& s, const std::string& p, int n) {
  SCOPED_TRACE(p);
  EXPECT_EQ(s.enabled, n);
  EXPECT_EQ(s.text, p + "text");
  EXPECT_EQ(s.font_family, p + "font");
  EXPECT_EQ(s.font_size, n + 1);
  EXPECT_EQ(s.font_weight, n + 2);
  EXPECT_EQ(s.font_italic, n + 3);
  EXPECT_EQ(s.underline, n + 4);
  EXPECT_EQ(s.color, p + "color");
  EXPECT_EQ(s.align, p + "align");
  EXPECT_EQ(s.margin_top, n + 5);
  EXPECT_EQ(s.margin_bottom, n + 6);
  EXPECT_EQ(s.line_height, 2.75f);
}

// Numbers run from n to n + 7, so the rows based on 400 and 500 cannot produce each other's
// values.
std::string PriceRowJson(const std::string& p, int n) {
  return "{\"enabled\": " + std::to_string(n) + ", \"label_text\": \"" + p + "label\", \"label_color\": \"" +
         p + "lc\", \"label_size\": " + std::to_string(n + 1) +
         ", \"label_weight\": " + std::to_string(n + 2) + ", \"value_template\": \"" + p +
         "value\", \"value_color\": \"" + p + "vc\", \"value_size\": " + std::to_string(n + 3) +
         ", \"value_weight\": " + std::to_string(n + 4) +
         ", \"value_strikethrough\": " + std::to_string(n + 5) + ", \"align\": \"" + p +
         "align\", \"margin_top\": " + std::to_string(n + 6) +
         ", \"margin_bottom\": " + std::to_string(n + 7) + "}";
}

// Label and value have separate size, weight and colour keys; the distinct offsets catch a reader
// that mixes them up.
void ExpectPriceRow(const ModalPriceRow& r, const std::string& p, int n) {
  SCOPED_TRACE(p);
  EXPECT_EQ(r.enabled, n);
  EXPECT_EQ(r.label_text, p + "label");
  EXPECT_EQ(r.label_color, p + "lc");
  EXPECT_EQ(r.label_size, n + 1);
  EXPECT_EQ(r.label_weight, n + 2);
  EXPECT_EQ(r.value_template, p + "value");
  EXPECT_EQ(r.value_color, p + "vc");
  EXPECT_EQ(r.value_size, n + 3);
  EXPECT_EQ(r.value_weight, n + 4);
  EXPECT_EQ(r.value_strikethrough, n + 5);
  EXPECT_EQ(r.align, p + "align");
  EXPECT_EQ(r.margin_top, n + 6);
  EXPECT_EQ(r.margin_bottom, n + 7);
}

// The order must match the texts array in ExpectButton, since one index is used for both.
const char* const kButtonTexts[] = {
    "text",        "bg_color",     "bg_color_hover",     "bg_color_active", "text_color", "text_color_hover",
    "font_family", "border_color", "border_color_hover", "shadow_color"};
// A key's position is also its offset from the base number: with base 600, "enabled" is 600 and
// "margin_top", at index 14, is 614. The numbers array in ExpectButton has to follow the same
// order.
const char* const kButtonNumbers[] = {"enabled",       "width",        "height",          "padding_x",
                                      "font_size",     "font_weight",  "font_italic",     "border_width",
                                      "border_radius", "shadow_blur",  "shadow_offset_x", "shadow_offset_y",
                                      "margin_left",   "margin_right", "margin_top"};

// Every listed key is followed by a comma, which is valid only because "on_click" always closes
// the object.
std::string ButtonJson(const std::string& p, int n) {
  std::string json = "{";
  for (const char* key : kButtonTexts) json += std::string("\"") + key + "\": \"" + p + key + "\", ";
  // The counter advances once per numeric key and so recreates the key's index as its value
  // offset.
  int i = 0;
  for (const char* key : kButtonNumbers)
    json += std::string("\"") + key + "\": " + std::to_string(n + i++) + ", ";
  return json + "\"on_click\": {\"action\": \"" + p +
         "action\", \"discount_level\": " + std::to_string(n + 99) + "}}";
}

void ExpectButton(const ModalButtonStyle& b, const std::string& p, int n) {
  SCOPED_TRACE(p);
  // Fields are listed by hand in key order, by address to avoid copying the strings. An entry
  // moved here without moving its key makes the comparison fail.
  const std::string* texts[] = {&b.text,
                                &b.bg_color,
                                &b.bg_color_hover,
                                &b.bg_color_active,
                                &b.text_color,
                                &b.text_color_hover,
                                &b.font_family,
                                &b.border_color,
                                &b.border_color_hover,
                                &b.shadow_color};
  for (size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(*texts[i], p + kButtonTexts[i]) << kButtonTexts[i];
  const int32_t numbers[] = {b.enabled,       b.width,        b.height,          b.padding_x,
                             b.font_size,     b.font_weight,  b.font_italic,     b.border_width,
                             b.border_radius, b.shadow_blur,  b.shadow_offset_x, b.shadow_offset_y,
                             b.margin_left,   b.margin_right, b.margin_top};
  for (size_t i = 0; i < std::size(numbers); ++i)
    EXPECT_EQ(numbers[i], n + static_cast<int>(i)) << kButtonNumbers[i];
  EXPECT_EQ(b.action, p + "action");
  // 99 lies beyond the offsets 0 to 14 used above and still below the next button's base: 699
  // against 700.
  EXPECT_EQ(b.discount_level, n + 99);
}

// Almost no two numbers in the entry are equal, so a key stored in the wrong field, or in the
// right field of the wrong section, shows up as a mismatch that points to its origin: 203 can only
// come from the subtitle.
TEST(LayoutDiscountModal, EveryKeyIsRead) {
  // Neighbouring literals are joined before any + is applied, so each + has a std::string on one
  // side.
  const std::string json =
      "{\"id\": \"m\", \"enabled\": 5,"
      "\"overlay\": {\"bg_color\": \"o-bg\", \"bg_alpha\": 11, \"click_outside_action\": \"reject\"},"
      "\"modal_box\": {\"width\": 21, \"height\": 22, \"align\": \"top_center\", \"offset_y\": 23,"
      " \"bg_color\": \"b-bg\", \"bg_alpha\": 24, \"border_color\": \"b-border\", \"border_width\": 25,"
      " \"border_radius\": 26, \"padding_top\": 27, \"padding_right\": 28, \"padding_bottom\": 29,"
      " \"padding_left\": 30, \"shadow_color\": \"b-shadow\", \"shadow_blur\": 31, \"shadow_offset_x\": 32,"
      " \"shadow_offset_y\": 33},"
      "\"title\": " +
      TextStyleJson("t-", 100) + ", \"subtitle\": " + TextStyleJson("s-", 200) +
      ", \"extra_tip\": " + TextStyleJson("e-", 300) +
      ", \"price_row_original\": " + PriceRowJson("po-", 400) +
      ", \"price_row_new\": " + PriceRowJson("pn-", 500) + ", \"primary_button\": " + ButtonJson("pb-", 600) +
      ", \"secondary_button\": " + ButtonJson("sb-", 700) +
      ", \"close_x_button\": " + ButtonJson("cb-", 800) +
      ", \"badge\": {\"enabled\": 41, \"text\": \"g-text\", \"position\": \"top_left\", \"offset_x\": 42,"
      " \"offset_y\": 43, \"bg_color\": \"g-bg\", \"text_color\": \"g-tc\", \"font_size\": 44,"
      " \"font_weight\": 45, \"padding_x\": 46, \"padding_y\": 47, \"border_radius\": 48}}";
  DiscountModal m = ParseModal(json);
  EXPECT_EQ(m.id, "m");
  EXPECT_EQ(m.enabled, 5);
  EXPECT_EQ(m.overlay.bg_color, "o-bg");
  EXPECT_EQ(m.overlay.bg_alpha, 11);
  EXPECT_EQ(m.overlay.click_outside_action, "reject");
  // The box values 21 to 33 follow the order of the keys in the JSON, with the four paddings and
  // the two shadow offsets all different so that swapped sides are noticed.
  const ModalBox& box = m.box;
  EXPECT_EQ(box.width, 21);
  EXPECT_EQ(box.height, 22);
  EXPECT_EQ(box.align, "top_center");
  EXPECT_EQ(box.offset_y, 23);
  EXPECT_EQ(box.bg_color, "b-bg");
  EXPECT_EQ(box.bg_alpha, 24);
  EXPECT_EQ(box.border_color, "b-border");
  EXPECT_EQ(box.border_width, 25);
  EXPECT_EQ(box.border_radius, 26);
  EXPECT_EQ(box.padding_top, 27);
  EXPECT_EQ(box.padding_right, 28);
  EXPECT_EQ(box.padding_bottom, 29);
  EXPECT_EQ(box.padding_left, 30);
  EXPECT_EQ(box.shadow_color, "b-shadow");
  EXPECT_EQ(box.shadow_blur, 31);
  EXPECT_EQ(box.shadow_offset_x, 32);
  EXPECT_EQ(box.shadow_offset_y, 33);
  // The prefixes and bases must be those passed to the matching JSON helpers above.
  ExpectTextStyle(m.title, "t-", 100);
  ExpectTextStyle(m.subtitle, "s-", 200);
  ExpectTextStyle(m.extra_tip, "e-", 300);
  ExpectPriceRow(m.price_row_original, "po-", 400);
  ExpectPriceRow(m.price_row_new, "pn-", 500);
  ExpectButton(m.primary_button, "pb-", 600);
  ExpectButton(m.secondary_button, "sb-", 700);
  ExpectButton(m.close_x_button, "cb-", 800);
  EXPECT_EQ(m.badge.enabled, 41);
  EXPECT_EQ(m.badge.text, "g-text");
  EXPECT_EQ(m.badge.position, "top_left");
  EXPECT_EQ(m.badge.offset_x, 42);
  EXPECT_EQ(m.badge.offset_y, 43);
  EXPECT_EQ(m.badge.bg_color, "g-bg");
  EXPECT_EQ(m.badge.text_color, "g-tc");
  EXPECT_EQ(m.badge.font_size, 44);
  EXPECT_EQ(m.badge.font_weight, 45);
  EXPECT_EQ(m.badge.padding_x, 46);
  EXPECT_EQ(m.badge.padding_y, 47);
  EXPECT_EQ(m.badge.border_radius, 48);
}

// A page copy must hold modals of its own: writing "b" through the copy leaves "a" in the source.
TEST(LayoutDiscountModal, CopiesOwnTheirStrings) {
  LayoutPage page;
  page.modals["first_discount_modal"] =
      ParseModal(R"({"id": "first_discount_modal", "title": {"text": "a"}})");
  LayoutPage copy = page;
  copy.modals["first_discount_modal"].title.text = "b";
  EXPECT_EQ(page.modals["first_discount_modal"].title.text, "a");
  // Counting does not insert, whereas operator[] would add an empty modal under the other
  // spelling.
  EXPECT_EQ(page.modals.count("First_Discount_Modal"), 0u);  // looked up byte-wise
}

}  // namespace
