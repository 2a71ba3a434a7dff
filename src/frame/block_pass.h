#pragma once
// The block pass: every visible block of the frame's page copy, in stacking order, through the
// painter of its kind.

#include <vector>

#include "frame/frame_due.h"
#include "frame/page_rules.h"
#include "frame/render_context.h"
#include "gfx/draw_types.h"
#include "layout/layout_block.h"
#include "session/session_state.h"

struct FrameInputs {
  Tick now = 0;   // the tick of this frame: the vector spinner turns with it
  PointF cursor;  // the cursor in DIPs (CursorDip), for the hover of buttons and widgets
  // What the frame redraws (PlanFrame). In a frame that is not whole, the blocks that drew
  // wholly elsewhere in the last whole frame are left out of the drawing, not of the pass: they
  // still record their targets, what a reader reads and when they next change.
  FrameRegion region{true, {}};
};

// Draws the resolved blocks of `page` in drawing order. A block is skipped when it is invisible,
// or smaller than 1 x 1 unless its type is "background". On the order page the panel's own
// blocks (order tip, download, service and copy buttons) are not drawn and "info_table" is the
// order information panel's place rather than a table. Kinds draw as: text, image, border,
// background, table and button through their painters; "payment_method_icon" blocks are the
// payment method selector, never plain pictures; a "qrcode_image" picture is followed by the
// expiry veil and the scan hint, the loading veil while the order is created, or the hint
// alone. Toast and progress blocks are the overlays; input and dropdown blocks the widgets.
// Kinds without a painter draw nothing. As each dropdown is met, before its box, its popup list
// is brought up to date (shown, placed, scrolled and drawn while open, hidden otherwise) through
// the context's popup host, when it has one, so that its rows are read as that frame shows
// them. After every block, the discount modal on show (`modal_visible`, `active_modal_id` in
// the page's modal map), and last the toast message while it shows.
//
// Every clickable thing drawn records its target in `context.hits` (a block its resolved target),
// in drawing order, which the pass empties first and tags with the page shown; beside them what
// a reader reads. A frame that redraws a part records them as a whole frame does. The order panel
// draws the order details the page was prepared from (`context.shown.details`).
//
// What moves by itself (the caret, the spinner and the loading animation, a modal's fade, the
// toast until it ends, a list paging while held) asks `context.shown.schedule`, which the pass
// empties first, for the frame at which it next changes; so does a picture that waits out a
// failure, for the frame that tries it again, and a dialog that took the focus as it showed,
// for a whole frame next.
//
// Returns the dropdown blocks met, in the order met (pointers into `page`), kept in
// `context.drawn_dropdowns`.
const std::vector<const ResolvedBlock*>& DrawPageBlocks(RenderContext& context, SessionState& session,
                                                        const FramePage& page, const FrameInputs& inputs);
