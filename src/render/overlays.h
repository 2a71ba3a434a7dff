#pragma once
// Transient feedback drawn over the pages: toast blocks placed by the layout, progress blocks
// (loading box, caption and bar) shown while the order lookup runs, and the toast message
// centred near the bottom of the window for a moment after ShowToast.

#include <string_view>

#include "gfx/drawing_surface.h"
#include "render/resolved_block.h"
#include "session/session_state.h"

// Kind toast: a shadow (the block moved 2 right and 2 down, #000000 at 10 %), the block's fill
// (bg, bg_alpha, radius), its border when `border` is set, and its text in "Microsoft YaHei"
// at `size` (14 below 1), bold and italic as asked, `color` (white when empty), centred both
// ways on one line and clipped to the block.
void DrawToastBlock(DrawingSurface& surface, const ResolvedBlock& resolved);

// Where the parts of a progress block go (DIPs).
struct ProgressLayout {
  float progress = 0;  // clamped to 0..100; NaN counts as 0
  bool has_caption = false;
  RectF caption;  // empty unless has_caption
  RectF bar;      // the track
  RectF fill;     // the filled part of the track; zero width at progress 0
  float bar_radius = 0;
};

// The geometry of a progress block at `progress` percent (clamped to 0..100).
ProgressLayout LayOutProgressBlock(const ResolvedBlock& resolved, float progress);

// Kind progress: the box (when `bg` is set or `bg_alpha` is above 0), the caption (its text),
// the track (`progress_bg`, default #333333) and the fill (`progress_color`, default #1890ff).
// With a bar radius above 0 the fill is drawn through a layer masked by the rounded track, so
// its left end follows the track's rounding and its right end stays square.
void DrawProgressBlock(DrawingSurface& surface, const ResolvedBlock& resolved, float progress);

// Whether a toast shown until tick `until` is on show at tick `now`: never while `until` is 0,
// otherwise until that tick. The two ticks are compared by their wrapped difference, so a
// toast neither vanishes nor comes back when the tick count wraps.
bool ToastShowing(Tick until, Tick now);

// The toast message `text` (empty draws nothing) in
// white "Microsoft YaHei" 15, centred in a black rounded box at 75 % (radius 8). The box is
// the text's extent (laid out in 600 x 100; 200 x 24 when it cannot be measured) grown by 44
// in width, at least 120, and by 24 in height; it is centred horizontally and its centre
// stands at the smaller of (surface height - 30) and 460. Returns the box (empty for no text).
RectF DrawToastMessage(DrawingSurface& surface, const std::string& text);
