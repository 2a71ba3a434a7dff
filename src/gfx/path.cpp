/*
 * Builds paths by appending one segment per call, each from a default segment with only the fields
 * of its kind set, so that paths built by the same calls compare equal.
 */
#include "gfx/path.h"

void PathMoveTo(Path& path, PointF to) {
  PathSegment segment;
  segment.kind = PathSegmentKind::kMove;
  segment.to = to;
  path.segments.push_back(segment);
}

void PathLineTo(Path& path, PointF to) {
  PathSegment segment;
  segment.kind = PathSegmentKind::kLine;
  segment.to = to;
  path.segments.push_back(segment);
}

// The rotation is not a parameter and keeps its default of 0, so the ellipse's axes stay upright.
void PathArcTo(Path& path, PointF to, SizeF radius, ArcSweep sweep, bool large_arc) {
  PathSegment segment;
  segment.kind = PathSegmentKind::kArc;
  segment.to = to;
  segment.radius = radius;
  segment.sweep = sweep;
  segment.large_arc = large_arc;
  path.segments.push_back(segment);
}

bool operator==(const PathSegment& p, const PathSegment& q) {
  return p.kind == q.kind && p.to == q.to && p.radius == q.radius &&
         p.rotation_degrees == q.rotation_degrees && p.sweep == q.sweep && p.large_arc == q.large_arc;
}

bool operator==(const Path& p, const Path& q) { return p.closed == q.closed && p.segments == q.segments; }
