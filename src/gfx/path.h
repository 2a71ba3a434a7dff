#pragma once
// A small vector path: figures of straight and circular-arc segments, either filled or
// stroked as a whole. Enough for the spinner's arc and the dropdown's arrow.

#include <vector>

#include "gfx/draw_types.h"

enum class PathSegmentKind {
  kMove,  // ends the current figure (if any) and starts a new one at `to`
  kLine,  // straight line to `to`
  kArc,   // elliptical arc to `to`
};

enum class ArcSweep { kClockwise, kCounterClockwise };

struct PathSegment {
  PathSegmentKind kind = PathSegmentKind::kMove;
  PointF to;
  // Arc only:
  SizeF radius;
  float rotation_degrees = 0;
  ArcSweep sweep = ArcSweep::kClockwise;
  bool large_arc = false;
};

// A path begins with a kMove; line and arc segments before the first move are ignored.
struct Path {
  std::vector<PathSegment> segments;
  bool closed = false;  // every figure is closed back to its start point
};

void PathMoveTo(Path& path, PointF to);
void PathLineTo(Path& path, PointF to);
void PathArcTo(Path& path, PointF to, SizeF radius, ArcSweep sweep, bool large_arc);

bool operator==(const PathSegment& p, const PathSegment& q);
bool operator==(const Path& p, const Path& q);
