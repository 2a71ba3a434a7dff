#include "sim/command_areas.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "gfx/frame_schedule.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Grows `box` to hold `p`.
void Take(RectF& box, bool& any, PointF p) {
  if (!any) {
    box = RectF{p.x, p.y, p.x, p.y};
    any = true;
    return;
  }
  box = RectF{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
              std::max(box.bottom, p.y)};
}

// Whether the angle `at` lies on the sweep from `from` by `sweep` (radians, signed).
bool OnSweep(double at, double from, double sweep) {
  const double turn = 2 * kPi;
  double along = std::fmod(sweep >= 0 ? at - from : from - at, turn);
  if (along < 0) along += turn;
  return along <= std::fabs(sweep);
}

// Grows `box` by the arc from `from` to `segment.to`: its end points and each point where it
// turns along an axis. The centre as the elliptical arc's end point form gives it.
void TakeArc(RectF& box, bool& any, PointF from, const PathSegment& segment) {
  const PointF to = segment.to;
  double rx = std::fabs(segment.radius.width);
  double ry = std::fabs(segment.radius.height);
  Take(box, any, to);
  if (rx == 0 || ry == 0 || (from.x == to.x && from.y == to.y)) return;
  const double hx = (static_cast<double>(from.x) - to.x) / 2;
  const double hy = (static_cast<double>(from.y) - to.y) / 2;
  const double scale = hx * hx / (rx * rx) + hy * hy / (ry * ry);
  if (scale > 1) {
    rx *= std::sqrt(scale);
    ry *= std::sqrt(scale);
  }
  const bool clockwise = segment.sweep == ArcSweep::kClockwise;
  const double numerator = rx * rx * ry * ry - rx * rx * hy * hy - ry * ry * hx * hx;
  const double denominator = rx * rx * hy * hy + ry * ry * hx * hx;
  const double factor =
      (segment.large_arc != clockwise ? 1 : -1) * std::sqrt(std::max(0.0, numerator / denominator));
  const double cx_ = factor * rx * hy / ry;
  const double cy_ = -factor * ry * hx / rx;
  const double cx = cx_ + (static_cast<double>(from.x) + to.x) / 2;
  const double cy = cy_ + (static_cast<double>(from.y) + to.y) / 2;
  const double start = std::atan2((hy - cy_) / ry, (hx - cx_) / rx);
  double sweep = std::atan2((-hy - cy_) / ry, (-hx - cx_) / rx) - start;
  if (clockwise && sweep < 0) sweep += 2 * kPi;
  if (!clockwise && sweep > 0) sweep -= 2 * kPi;
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double at = quarter * kPi / 2;
    if (!OnSweep(at, start, sweep)) continue;
    Take(box, any,
         PointF{static_cast<float>(cx + rx * std::cos(at)), static_cast<float>(cy + ry * std::sin(at))});
  }
}

// Where a path's outline runs: its points and its arcs' turns.
RectF PathExtent(const Path& path, int& drawn_segments) {
  RectF box;
  bool any = false;
  PointF at;
  drawn_segments = 0;
  for (const PathSegment& segment : path.segments) {
    if (segment.kind == PathSegmentKind::kMove) {
      Take(box, any, segment.to);
    } else if (segment.kind == PathSegmentKind::kLine) {
      Take(box, any, at);
      Take(box, any, segment.to);
      ++drawn_segments;
    } else {
      Take(box, any, at);
      TakeArc(box, any, at, segment);
      ++drawn_segments;
    }
    at = segment.to;
  }
  return any ? box : RectF{};
}

// The rectangle a command's ink lies in, exactly for shapes (half the stroke outside the
// outline; past the joins of a stroked path as far as the mitre limit of 10 lets them reach),
// for a text its box grown by what the measured text runs past it and a pixel of overhang.
RectF InkExtent(const DrawCommand& c, DrawingSurface& measure) {
  const float half = c.stroke_width / 2;
  switch (c.kind) {
    case DrawKind::kClear:
      return kWholeWindowArea;
    case DrawKind::kFillRect:
    case DrawKind::kFillRoundedRect:
    case DrawKind::kBitmap:
      return c.rect;
    case DrawKind::kStrokeRect:
    case DrawKind::kStrokeRoundedRect:
      return Inflated(c.rect, half);
    case DrawKind::kLine: {
      RectF box;
      bool any = false;
      Take(box, any, c.from);
      Take(box, any, c.to);
      return Inflated(box, half);
    }
    case DrawKind::kFillEllipse:
      return RectF{c.center.x - c.radii.width, c.center.y - c.radii.height, c.center.x + c.radii.width,
                   c.center.y + c.radii.height};
    case DrawKind::kStrokeEllipse:
      return RectF{c.center.x - c.radii.width - half, c.center.y - c.radii.height - half,
                   c.center.x + c.radii.width + half, c.center.y + c.radii.height + half};
    case DrawKind::kFillPath: {
      int segments = 0;
      return PathExtent(c.path, segments);
    }
    case DrawKind::kStrokePath: {
      int segments = 0;
      const RectF outline = PathExtent(c.path, segments);
      const bool joins = segments > 1 || (c.path.closed && segments > 0);
      return Inflated(outline, joins ? 10 * half : half);
    }
    case DrawKind::kText: {
      const float width = c.rect.right - c.rect.left;
      const float height = c.rect.bottom - c.rect.top;
      const std::optional<TextExtent> extent = measure.MeasureText(c.text, c.format, width, height);
      if (!extent) return kWholeWindowArea;
      const float past_x = std::max(0.0f, extent->width - width);
      const float past_y = std::max(0.0f, extent->height - height);
      return Inflated(
          RectF{c.rect.left - past_x, c.rect.top - past_y, c.rect.right + past_x, c.rect.bottom + past_y}, 1);
    }
    case DrawKind::kPushClip:
    case DrawKind::kPopClip:
    case DrawKind::kPushLayer:
    case DrawKind::kPopLayer:
      break;
  }
  return c.rect;
}

// The whole pixels (at 96 dpi, a pixel a DIP) that antialiasing lets a rectangle touch.
RectF PixelHull(const RectF& r) {
  if (IsEmptyRect(r)) return RectF{};
  return RectF{std::floor(r.left), std::floor(r.top), std::ceil(r.right), std::ceil(r.bottom)};
}

}  // namespace

RectF Intersection(const RectF& a, const RectF& b) {
  const RectF cut{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
  return IsEmptyRect(cut) ? RectF{} : cut;
}

bool Holds(const RectF& outer, const RectF& inner) {
  if (IsEmptyRect(inner)) return true;
  return !IsEmptyRect(outer) && inner.left >= outer.left && inner.top >= outer.top &&
         inner.right <= outer.right && inner.bottom <= outer.bottom;
}

std::vector<RectF> CommandAreas(const std::vector<DrawCommand>& commands, DrawingSurface& measure) {
  const SizeF window = measure.Size();
  std::vector<RectF> clips{RectF{0, 0, window.width, window.height}};
  std::vector<RectF> areas;
  areas.reserve(commands.size());
  for (const DrawCommand& command : commands) {
    switch (command.kind) {
      case DrawKind::kPushClip:
      case DrawKind::kPushLayer:
        clips.push_back(Intersection(clips.back(), PixelHull(command.rect)));
        areas.push_back(clips.back());
        break;
      case DrawKind::kPopClip:
      case DrawKind::kPopLayer:
        areas.push_back(clips.back());
        if (clips.size() > 1) clips.pop_back();
        break;
      default:
        areas.push_back(Intersection(PixelHull(InkExtent(command, measure)), clips.back()));
        break;
    }
  }
  return areas;
}
