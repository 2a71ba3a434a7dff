#pragma once
// The block model of the user interface: one flat record for every kind of element, pages
// of blocks and the three-page document.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "layout/discount_modal.h"

// Default construction gives the built defaults (blocks created in code); the layout
// reader applies its own parsed defaults on top.
struct LayoutBlock {
  std::string type;
  std::string render_as;
  std::string id;
  std::string title;
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  std::string src;
  std::string bg;
  std::string color;
  int32_t size = 14;
  std::string border;
  int32_t border_w = 1;
  int32_t border_alpha = 100;
  int32_t radius = 0;
  std::string content;
  std::string placeholder;
  int32_t bold = 0;
  int32_t italic = 0;
  int32_t underline = 0;
  std::string align;
  int32_t bg_alpha = 100;
  int32_t col_width = 200;
  int32_t row_height = 50;
  int32_t border_width = 1;
  std::string border_color;
  std::string header_bg;
  std::string header_text1;
  std::string header_text2;
  int32_t header_size = 14;
  std::string header_color;
  int32_t cell_size = 14;
  std::string cell_color;
  int32_t duration = 2;
  int32_t progress_width = 300;
  int32_t progress_height = 6;
  std::string progress_bg;
  std::string progress_color;
  int32_t progress_radius = 3;
  int32_t text_gap = 6;
  std::string option_bg;
  std::vector<std::string> options;
  int32_t selected_index = 0;
  std::string action;
  std::string action_url;
  bool visible = true;
  int32_t z_index = 0;
  std::string visible_when;
};

struct LayoutPage {
  std::vector<LayoutBlock> blocks;
  std::map<std::string, DiscountModal> modals;  // byte-wise ordered by id
};

struct LayoutDocument {
  LayoutPage home;
  LayoutPage scan;
  LayoutPage order;
};
