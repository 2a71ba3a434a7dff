#pragma once
// What a release of the left button in the main window means. The click is tested against the
// blocks of the page shown and the regions that the drawing code published in the last frame,
// in a fixed order; the first step that takes the click may end it.

#include <cstdint>

#include "layout/layout_block.h"
#include "session/session_state.h"
#include "ui/block_hit.h"
#include "ui/page_flow.h"
#include "ui/submit_purchase.h"
#include "ui/ui_context.h"
#include "ui/user_actions.h"

// The second click of a copy double click must come within this long of the first.
inline constexpr uint32_t kCopyDoubleClickMs = 500;

// An empty or inverted region is never hit; otherwise all four edges belong to it.
bool RegionHit(const Region& region, int32_t x, int32_t y);

// The blocks a click is tested against: the page named by `page`, the home page for any other
// name.
const LayoutPage& ClickPage(const SessionState& session);

// The click dispatcher, for the release at (x, y) in DIPs at tick `now`, in this order:
//  1. the release is recorded for the widgets (when they exist);
//  2. order page: the order panel's link regions;
//  3. order page: the copy double click on the phone or order-number text;
//  4. the first hit button block (order-page button types act and end the click; otherwise
//     open a link, go back from the scan page, or submit on the home page);
//  5. focus of the text inputs; 6. dropdowns open or close (both only with widgets);
//  7. scan page: refresh of an expired QR code; 8. scan page: a payment channel.
void HandleClick(UiContext& ui, int32_t x, int32_t y, Tick now);
