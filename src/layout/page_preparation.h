#pragma once
// Once after reading: the home poster texts take the product's texts, and the scan and order
// pages take over the home page's shared blocks.

#include <string>

#include "layout/layout_block.h"

struct PosterTexts {
  std::string title;     // exe_home_poster_title
  std::string subtitle;  // exe_home_poster_subtitle
  std::string desc;      // exe_home_poster_desc
};

void PreparePages(LayoutDocument& document, const PosterTexts& posters);
void FillPosterTexts(LayoutPage& home, const PosterTexts& posters);
void PrepareSharedBlocks(LayoutPage& page, const LayoutPage& home, bool clear_service_condition);
bool IsSharedBlock(const LayoutBlock& block);
