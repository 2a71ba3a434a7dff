#pragma once
// The hit list of one frame with the page it showed: a click or a key acts on the targets only
// while the buyer is still on that page.

#include "gfx/hit_list.h"
#include "session/purchase_page.h"

struct PageHits : HitList {
  Page page = Page::kHome;  // the page the frame showed
};
