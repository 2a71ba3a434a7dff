#pragma once
// What a drawn block declares clickable: the block pass records each block's target right after
// drawing it, so the frame's hit list holds exactly the blocks on screen.

#include "gfx/hit_list.h"
#include "layout/block_kind.h"
#include "layout/layout_block.h"

// The action of a block drawn as a button, given by its type when the type has a role of its
// own, else by its `action` field: "open_url" opens `action_url`, "activate" submits; any other
// button is a plain one.
ClickAction ButtonActionOf(const LayoutBlock& block);

// Records the target of `block`, drawn as `kind`: buttons, inputs and dropdowns; on the order
// page also the phone and order-number texts, which copy on a double click. Nothing for the
// other kinds.
void RecordBlockTarget(HitList& hits, const LayoutBlock& block, BlockKind kind, bool on_order_page);
