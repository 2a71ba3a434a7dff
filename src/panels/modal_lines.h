#pragma once
// The text lines and price rows of a discount modal. Each draws at the context's cursor
// across the content box and moves the cursor down by its margins and its own height, also
// when it cannot be drawn; a disabled element draws nothing and leaves the cursor alone.

#include "gfx/drawing_surface.h"
#include "layout/discount_modal.h"
#include "panels/modal_draw_context.h"

// One line box of font_size x line_height (rounded) with the price placeholders filled.
void DrawModalText(DrawingSurface& surface, ModalDrawContext& context, const ModalTextStyle& style);

// A label and a value on one row as high as the larger font plus 4. "space_between" puts the
// label at the left and the value at the right (optionally struck through); any other
// alignment draws label and value as one text in the value's font and colour.
void DrawModalPriceRow(DrawingSurface& surface, ModalDrawContext& context, const ModalPriceRow& row);
