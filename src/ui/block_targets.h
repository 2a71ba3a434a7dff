#pragma once
// What a drawn block declares clickable: the block pass records each block's target right after
// drawing it, so the frame's hit list holds exactly the blocks on screen.

#include "layout/block_kind.h"
#include "layout/layout_block.h"
#include "ui/page_hits.h"

// What a click on a block drawn as a button on `page` does, the first rule that applies:
//  1. on the order page, the order page's own buttons (download, service, copy) do their order
//     action, whatever their `action` says;
//  2. `action` "open_url", or a service type, opens `action_url` (the service address when empty);
//  3. on the scan page a plain button leads back to the home page;
//  4. `action` "activate", or a submit type, submits (on the home page only);
//  5. any other button does nothing, but still takes the click from the buttons under it.
ClickAction ButtonActionOf(const LayoutBlock& block, Page page);

// Records the target of `block`, drawn as `kind` in the frame of `hits.page`: buttons, inputs
// and dropdowns; on the order page also the phone and order-number texts, which copy on a double
// click. Nothing for the other kinds.
void RecordBlockTarget(PageHits& hits, const LayoutBlock& block, BlockKind kind);
