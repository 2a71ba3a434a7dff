#pragma once
// Where the objects a reader finds lie in pixels. The tree holds DIPs of the main window's
// client area; a window that shows part of it (the main window itself, or a list's popup) has
// its client area begin at some point of those DIPs, and its pixels are DIPs at the window's DPI.

#include <cstdint>

#include "gfx/draw_types.h"

struct PixelRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The client pixels of a window whose client area begins at `origin` that `rect` (DIPs of the
// main window) touches at `dpi` (0 counts as 96): every pixel it covers even in part, as
// antialiased drawing lights them.
PixelRect PixelsInView(const RectF& rect, PointF origin, int32_t dpi);

// The DIPs of the main window at the client pixel (x, y) of the same window.
PointF DipsInView(int32_t x, int32_t y, PointF origin, int32_t dpi);
