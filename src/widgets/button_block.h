#pragma once
// Blocks of kind button: fill lightened on hover and darkened while held, an optional border,
// and the label (with the customer-service icon in front of it on service buttons).

#include <functional>

#include "gfx/drawing_surface.h"
#include "render/resolved_block.h"
#include "widgets/button_widget.h"
#include "widgets/widget_state.h"

// The customer-service icon (the image store's GetServiceIcon), or an invalid handle. Asked
// only while a block of type "service_button" is drawn.
using ServiceIconLookup = std::function<BitmapHandle()>;

struct ButtonBlockInputs {
  PointF cursor;                   // the current cursor position in DIPs (CursorDip)
  ServiceIconLookup service_icon;  // empty: no icon
};

// `bg` (read as "#rrggbb", anything else opaque black); held: each channel x 0.85; hovered
// (not held): each channel x 1.08, at most 1. Always opaque.
Color ButtonFillColor(const BlockColor& bg, ButtonFeedback feedback);

// Draws one button block and updates its ButtonState (keyed by the block id):
//   fill:   ButtonFillColor over (x, y, x + w, y + h), rounded with `radius` when that is 1 or
//           more, aliased;
//   border: when `border` is non-empty and `border_w` b > 0, in `border` at `border_alpha`,
//           aliased; without a radius four filled bands of width b just outside the box;
//           with one a rounded stroke of width b centred on the box grown by b/2, radii
//           radius + b/2;
//   label:  its text as it stands when non-empty, "Microsoft YaHei" at `size`, 700 when
//           `bold`, italic when `italic`, in `color` (white when empty), centred both ways.
//           A "service_button" with the icon puts the icon (60 % of h high, its own aspect)
//           6 DIPs before the left-aligned label and centres the pair in the box.
void DrawButtonBlock(DrawingSurface& surface, WidgetState& widgets, const ResolvedBlock& resolved,
                     const ButtonBlockInputs& inputs);
