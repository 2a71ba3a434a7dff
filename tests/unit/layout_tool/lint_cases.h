#pragma once
// The lint's own test layouts: one small layout per kind of fault, with the one finding the lint
// gives for it, and whether the layout schema refuses it too (the schema tests read the same
// table).

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

#include "layout/layout_findings.h"

inline constexpr char kFiller[] = R"json({"type": "border", "x": 0, "y": 0, "w": 10, "h": 10})json";

// Line 2 holds the home page's blocks, line 4 the scan page's, line 6 the order page's.
inline std::string Document(const std::string& page, const std::string& blocks) {
  return "{\"home\": {\"blocks\": [\n" + (page == "home" ? blocks : kFiller) +
         "\n]}, \"scan\": {\"blocks\": [\n" + (page == "scan" ? blocks : kFiller) +
         "\n]}, \"order\": {\"blocks\": [\n" + (page == "order" ? blocks : kFiller) + "\n]}}\n";
}

struct FaultCase {
  const char* name;
  const char* page;
  const char* blocks;
  FindingSeverity severity;
  size_t line;
  size_t column;
  const char* pointer;
  const char* message;     // a part of the message
  const char* did_you_mean;  // a part of the message too, or empty
  bool schema_finds;         // the layout schema refuses it too; the others are the lint's alone
};

inline const FaultCase kCases[] = {
    {"unknown block type", "home",
     R"json({"type": "txet", "x": 0, "y": 0, "w": 10, "h": 30})json",
     FindingSeverity::kError, 2, 2, "/home/blocks/0/type", R"(unknown block type "txet")", R"(did you mean "text")", true},
    {"unknown field", "home",
     R"json({"type": "text", "x": 0, "y": 0, "w": 10, "h": 30, "colour": "#000000"})json",
     FindingSeverity::kWarning, 2, 52, "/home/blocks/0/colour", R"(unknown field "colour")", R"(did you mean "color")", true},
    {"number sent as text", "home",
     R"json({"type": "text", "x": "12", "y": 0, "w": 10, "h": 30})json",
     FindingSeverity::kError, 2, 18, "/home/blocks/0/x", R"(must be a number, found a string)", R"()", true},
    {"wrong JSON type", "home",
     R"json({"type": "text", "x": 0, "y": 0, "w": 10, "h": 30, "visible": 1})json",
     FindingSeverity::kError, 2, 52, "/home/blocks/0/visible", R"(must be true or false)", R"()", true},
    {"colour that does not parse", "home",
     R"json({"type": "text", "x": 0, "y": 0, "w": 10, "h": 30, "color": "red"})json",
     FindingSeverity::kError, 2, 52, "/home/blocks/0/color", R"(the colour "red")", R"()", true},
    {"unknown template name", "scan",
     R"json({"type": "text", "x": 0, "y": 0, "w": 200, "h": 30, "content": "{{prise}}"})json",
     FindingSeverity::kError, 4, 53, "/scan/blocks/0/content", R"(unknown template name {{prise}})", R"(did you mean "price")", false},
    {"picture neither embedded nor address", "home",
     R"json({"type": "image", "x": 0, "y": 0, "w": 10, "h": 10, "src": "pster_1"})json",
     FindingSeverity::kWarning, 2, 53, "/home/blocks/0/src", R"(neither embedded nor an http(s) address)", R"(did you mean "poster_1")", false},
    {"unknown visible_when", "home",
     R"json({"type": "text", "x": 0, "y": 0, "w": 10, "h": 30, "visible_when": "paid"})json",
     FindingSeverity::kWarning, 2, 52, "/home/blocks/0/visible_when", R"(is not one the program knows)", R"()", false},
    {"duplicate id", "home",
     R"json({"type": "border", "id": "a", "x": 0, "y": 0, "w": 10, "h": 10}, {"type": "border", "id": "a", "x": 20, "y": 0, "w": 10, "h": 10})json",
     FindingSeverity::kWarning, 2, 85, "/home/blocks/1/id", R"(already used by /home/blocks/0)", R"()", false},
    {"wholly outside", "home",
     R"json({"type": "border", "x": 900, "y": 0, "w": 10, "h": 10})json",
     FindingSeverity::kError, 2, 1, "/home/blocks/0", R"(wholly outside the window)", R"()", false},
    {"partly outside", "home",
     R"json({"type": "border", "x": 880, "y": 0, "w": 10, "h": 10})json",
     FindingSeverity::kWarning, 2, 1, "/home/blocks/0", R"(partly outside the window)", R"()", false},
    {"clickable overlap", "home",
     R"json({"type": "submit_button", "x": 0, "y": 0, "w": 100, "h": 40}, {"type": "phone_input", "x": 50, "y": 20, "w": 100, "h": 40})json",
     FindingSeverity::kWarning, 2, 63, "/home/blocks/1", R"(overlaps the clickable block /home/blocks/0)", R"()", false},
    {"text does not fit", "home",
     R"json({"type": "text", "x": 0, "y": 0, "w": 40, "h": 20, "content": "abcdefghij"})json",
     FindingSeverity::kWarning, 2, 52, "/home/blocks/0/content", R"(does not fit its box at size 14)", R"()", false},
    {"unknown action", "home",
     R"json({"type": "button", "x": 0, "y": 0, "w": 100, "h": 40, "action": "opne_url"})json",
     FindingSeverity::kWarning, 2, 55, "/home/blocks/0/action", R"(unknown action "opne_url")", R"(did you mean "open_url")", true},
    {"unknown render_as", "home",
     R"json({"type": "box", "render_as": "buton", "x": 0, "y": 0, "w": 100, "h": 40})json",
     FindingSeverity::kError, 2, 17, "/home/blocks/0/render_as", R"(unknown render_as "buton")", R"(did you mean "button")", true},
    {"modal unknown action", "scan",
     R"json({"type": "discount_modal", "id": "first_discount_modal", "primary_button": {"on_click": {"action": "accept"}}})json",
     FindingSeverity::kError, 4, 90, "/scan/blocks/0/primary_button/on_click/action", R"(unknown action "accept")", R"(did you mean "accept_discount")", true},
    {"modal wider than window", "scan",
     R"json({"type": "discount_modal", "id": "first_discount_modal", "modal_box": {"width": 1000}})json",
     FindingSeverity::kError, 4, 72, "/scan/blocks/0/modal_box/width", R"(wider than the window)", R"()", false},
    {"modal paddings", "scan",
     R"json({"type": "discount_modal", "id": "first_discount_modal", "modal_box": {"width": 100, "padding_left": 60, "padding_right": 60}})json",
     FindingSeverity::kError, 4, 58, "/scan/blocks/0/modal_box", R"(leave no room inside)", R"()", false},
    {"modal never shown", "scan",
     R"json({"type": "discount_modal", "id": "first_discount", "title": {"text": "x"}})json",
     FindingSeverity::kWarning, 4, 28, "/scan/blocks/0/id", R"(is never shown)", R"()", false},
    {"modal template", "scan",
     R"json({"type": "discount_modal", "id": "first_discount_modal", "title": {"text": "{{new_prise}}"}})json",
     FindingSeverity::kError, 4, 68, "/scan/blocks/0/title/text", R"(unknown template name {{new_prise}})", R"(did you mean "new_price")", false},
    {"modal field of wrong type", "scan",
     R"json({"type": "discount_modal", "id": "first_discount_modal", "modal_box": {"width": "400"}})json",
     FindingSeverity::kError, 4, 72, "/scan/blocks/0/modal_box/width", R"(must be a number, found a string)", R"()", true},
    {"modal font size out of range", "scan",
     R"json({"type": "discount_modal", "id": "first_discount_modal", "title": {"font_size": 0}})json",
     FindingSeverity::kError, 4, 68, "/scan/blocks/0/title/font_size", R"(field "font_size" is 0; it must be at least 1)", R"()", true},
    {"field its kind does not read", "home",
     R"json({"type": "image", "x": 0, "y": 0, "w": 10, "h": 10, "content": "x"})json",
     FindingSeverity::kWarning, 2, 53, "/home/blocks/0/content", R"(not read by a block drawn as "image")", R"()", true},
    {"unknown alignment", "home",
     R"json({"type": "text", "x": 0, "y": 0, "w": 100, "h": 30, "align": "centre"})json",
     FindingSeverity::kWarning, 2, 53, "/home/blocks/0/align", R"(unknown align "centre")", R"(did you mean "center")", true},
};

// A file of this tree, as bytes.
inline std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(SHOPFRONT_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
