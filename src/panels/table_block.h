#pragma once
// Blocks of kind table. There is no syntax for table data, so a table without `content`
// shows a fixed sample of four rows and three columns scaled to its box; it lets a layout
// author place and size a table.

#include "gfx/drawing_surface.h"
#include "gfx/hit_list.h"
#include "render/resolved_block.h"

// Draws nothing when its text is non-empty. Otherwise, with cell width w / 3 and cell height
// h / 4 (integer divisions): the box fill (bg, bg_alpha, radius), a #d9d9d9 grid of width 1
// (outline, inner lines at whole cell steps), the header row filled #fafafa inset by 1, and
// each cell's text centred in its cell at `size` (14 when 0 or less), the header bold in
// #000000 and the body in #595959.
void DrawTableBlock(DrawingSurface& surface, const ResolvedBlock& resolved);

// What a reader reads of the table as DrawTableBlock draws it: a text per row, its cells
// separated by spaces, over the row's full width.
void RecordTableRows(HitList& hits, const ResolvedBlock& resolved);
