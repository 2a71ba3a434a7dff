#include "gfx/bounds_surface.h"

#include <algorithm>

#include "gfx/frame_schedule.h"

RectF BoundsSurface::TakeBounds() {
  const RectF taken = bounds_;
  bounds_ = RectF{};
  return taken;
}

void BoundsSurface::Add(const RectF& rect, float by) {
  // A degenerate shape (a vertical line) still covers the pixels its stroke reaches.
  const RectF ordered{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                      std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
  // Growing comes before the union because UnionOf ignores an empty rectangle, and a straight line
  // or a single path point has no area until it is grown. A horizontal line from (10, 50) to (90,
  // 50) of width 4 arrives with by = 2 and adds (6, 46) to (94, 54).
  bounds_ = UnionOf(bounds_, Inflated(ordered, by + kAntialiasMargin));
}

void BoundsSurface::AddPath(const Path& path, float by) {
  for (const PathSegment& segment : path.segments) {
    // An arc stays within twice its radius of either end.
    const float reach = segment.kind == PathSegmentKind::kArc
                            ? 2 * std::max(segment.radius.width, segment.radius.height)
                            : 0;
    Add(RectF{segment.to.x, segment.to.y, segment.to.x, segment.to.y}, by + reach);
  }
}

void BoundsSurface::Clear(const Color& color) {
  bounds_ = kWholeWindowArea;
  inner_.Clear(color);
}

void BoundsSurface::FillRect(const RectF& rect, const Color& color) {
  Add(rect, 0);
  inner_.FillRect(rect, color);
}

void BoundsSurface::StrokeRect(const RectF& rect, const Color& color, float width) {
  Add(rect, width / 2);
  inner_.StrokeRect(rect, color, width);
}

void BoundsSurface::FillRoundedRect(const RectF& rect, float radius, const Color& color) {
  Add(rect, 0);
  inner_.FillRoundedRect(rect, radius, color);
}

void BoundsSurface::StrokeRoundedRect(const RectF& rect, float radius, const Color& color, float width) {
  Add(rect, width / 2);
  inner_.StrokeRoundedRect(rect, radius, color, width);
}

void BoundsSurface::DrawLine(PointF from, PointF to, const Color& color, float width) {
  Add(RectF{from.x, from.y, to.x, to.y}, width / 2);
  inner_.DrawLine(from, to, color, width);
}

void BoundsSurface::FillEllipse(PointF center, SizeF radius, const Color& color) {
  Add(RectF{center.x - radius.width, center.y - radius.height, center.x + radius.width, center.y + radius.height}, 0);
  inner_.FillEllipse(center, radius, color);
}

void BoundsSurface::StrokeEllipse(PointF center, SizeF radius, const Color& color, float width) {
  Add(RectF{center.x - radius.width, center.y - radius.height, center.x + radius.width, center.y + radius.height},
      width / 2);
  inner_.StrokeEllipse(center, radius, color, width);
}

void BoundsSurface::FillPath(const Path& path, const Color& color) {
  AddPath(path, 0);
  inner_.FillPath(path, color);
}

void BoundsSurface::StrokePath(const Path& path, const Color& color, float width, LineCap cap) {
  // A square or round cap reaches half the width past the end as well.
  AddPath(path, width);
  inner_.StrokePath(path, color, width, cap);
}

void BoundsSurface::DrawTextInBox(std::string_view text, const TextFormat& format, const RectF& box,
                                  const Color& color, const ColorRanges& ranges) {
  // Text that does not fit runs past its box on any side the alignment sends it; glyphs also
  // overhang their advance a little (italics, accents).
  const float width = box.right - box.left;
  const float height = box.bottom - box.top;
  float past_x = 0;
  float past_y = 0;
  if (const std::optional<TextExtent> extent = inner_.MeasureText(text, format, width, height)) {
    past_x = std::max(0.0f, extent->width - width);
    past_y = std::max(0.0f, extent->height - height);
  } else {
    bounds_ = kWholeWindowArea;  // where it went is not known
  }
  Add(RectF{box.left - past_x, box.top - past_y, box.right + past_x, box.bottom + past_y}, format.size / 2);
  inner_.DrawTextInBox(text, format, box, color, ranges);
}

void BoundsSurface::DrawBitmap(BitmapHandle bitmap, const RectF& dest, float opacity) {
  Add(dest, 0);
  inner_.DrawBitmap(bitmap, dest, opacity);
}
