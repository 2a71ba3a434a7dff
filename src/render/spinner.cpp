/*
 * Derives a ring and an arc from a box and a tick count, then strokes them. SpinnerGeometryOf
 * comes first, since the point and bounds helpers work on its result. No state is held, so the
 * animation moves only as the caller passes new ticks.
 */
#include "render/spinner.h"

#include <algorithm>
#include <cmath>

#include "gfx/path.h"

namespace {

constexpr Color kSpinnerArcColor{0x18 / 255.0f, 0x90 / 255.0f, 0xff / 255.0f, 1};
constexpr double kPi = 3.14159265358979323846;

}  // namespace

SpinnerGeometry SpinnerGeometryOf(const BlockBox& box, uint32_t tick_ms) {
  const double w = box.w;
  const double h = box.h;
  SpinnerGeometry geometry;
  geometry.center = PointF{static_cast<float>(box.x + w * 0.5), static_cast<float>(box.y + h * 0.5)};
  // A 40 x 40 box gives radius 16 and stroke 2.88. Below a side of 20 the radius stays at 6, so
  // the ring can reach past a very small box.
  const double radius = std::max(6.0, std::min(w, h) * 0.5 - 4);
  geometry.radius = static_cast<float>(radius);
  geometry.stroke = static_cast<float>(std::max(2.5, radius * 0.18));
  // (tick mod 900) * 0.4 rounded down, in exact integer steps.
  geometry.start_degrees = static_cast<int32_t>(tick_ms % 900 * 2 / 5) - 90;
  return geometry;
}

PointF SpinnerPointAt(const SpinnerGeometry& geometry, double degrees) {
  const double radians = degrees * kPi / 180.0;
  return PointF{static_cast<float>(geometry.center.x + geometry.radius * std::cos(radians)),
                static_cast<float>(geometry.center.y + geometry.radius * std::sin(radians))};
}

RectF SpinnerBounds(const SpinnerGeometry& geometry) {
  // The stroke is centred on the circle, so half its width lies outside the radius.
  const float reach = geometry.radius + geometry.stroke / 2;
  return RectF{geometry.center.x - reach, geometry.center.y - reach, geometry.center.x + reach,
               geometry.center.y + reach};
}

void DrawVectorSpinner(DrawingSurface& surface, const BlockBox& box, uint32_t tick_ms) {
  const SpinnerGeometry geometry = SpinnerGeometryOf(box, tick_ms);
  const SizeF radii{geometry.radius, geometry.radius};
  // The track goes first so that the arc covers it.
  surface.StrokeEllipse(geometry.center, radii, kSpinnerTrackColor, geometry.stroke);

  Path arc;
  // At tick 450 the start is 180 - 90 = 90 degrees, the bottom of the ring, and the arc ends at
  // 190, just past the left side.
  PathMoveTo(arc, SpinnerPointAt(geometry, geometry.start_degrees));
  PathArcTo(arc, SpinnerPointAt(geometry, geometry.start_degrees + kSpinnerArcDegrees), radii,
            ArcSweep::kClockwise, false);
  surface.StrokePath(arc, kSpinnerArcColor, geometry.stroke, LineCap::kRound);
}
