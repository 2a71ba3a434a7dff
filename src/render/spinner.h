#pragma once
// The vector loading spinner: a light grey ring with a blue 100-degree arc that turns once
// every 900 ms. Drawn by image blocks whose picture is the spinner when the loading animation
// cannot be had.

#include <cstdint>

#include "gfx/drawing_surface.h"
#include "render/block_box.h"

inline constexpr Color kSpinnerTrackColor{0.88f, 0.88f, 0.88f, 1};
inline constexpr float kSpinnerArcDegrees = 100;

struct SpinnerGeometry {
  PointF center;              // centre of the box
  float radius = 0;           // max(6, min(w, h) / 2 - 4)
  float stroke = 0;           // max(2.5, radius * 0.18)
  int32_t start_degrees = 0;  // whole degrees, clockwise from 3 o'clock; -90 is the top
};

// The geometry for the box at `tick_ms`: the arc starts at floor((tick mod 900) * 0.4) - 90.
SpinnerGeometry SpinnerGeometryOf(const BlockBox& box, uint32_t tick_ms);

// The point of the spinner's circle at `degrees` (clockwise on screen, y grows downwards).
PointF SpinnerPointAt(const SpinnerGeometry& geometry, double degrees);

// The square the spinner's ring covers, stroke included.
RectF SpinnerBounds(const SpinnerGeometry& geometry);

// Strokes the track circle, then the arc as an open path from the start angle 100 degrees
// clockwise, with round caps, in #1890ff.
void DrawVectorSpinner(DrawingSurface& surface, const BlockBox& box, uint32_t tick_ms);
