#pragma once
// Plain value records shared by everything that draws. Coordinates are device-independent
// pixels (96 per inch); rectangles are given by their edges, as the render target takes them.

#include <cstdint>

// Straight (not premultiplied) colour, each channel 0..1. Alpha may lie outside 0..1 when a
// layout asks for it; the render target decides what that looks like.
struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
};

struct PointF {
  float x = 0;
  float y = 0;
};

struct SizeF {
  float width = 0;
  float height = 0;
};

struct RectF {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

inline RectF RectFromXywh(float x, float y, float w, float h) { return RectF{x, y, x + w, y + h}; }

// Whether (x, y) lies in `rect`, its four edges included. An empty or inverted rectangle holds no
// point. The program's one point-in-rectangle test: hover, press and click all use it.
inline bool RectContains(const RectF& rect, float x, float y) {
  return rect.left < rect.right && rect.top < rect.bottom && x >= rect.left && x <= rect.right && y >= rect.top &&
         y <= rect.bottom;
}

// An empty or inverted rectangle covers nothing.
inline bool IsEmptyRect(const RectF& rect) { return !(rect.left < rect.right && rect.top < rect.bottom); }

// The smallest rectangle holding both; an empty one adds nothing.
inline RectF UnionOf(const RectF& a, const RectF& b) {
  if (IsEmptyRect(a)) return b;
  if (IsEmptyRect(b)) return a;
  return RectF{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
               a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// Whether the two share any area; an empty rectangle shares none.
inline bool RectsOverlap(const RectF& a, const RectF& b) {
  return !IsEmptyRect(a) && !IsEmptyRect(b) && a.left < b.right && b.left < a.right && a.top < b.bottom &&
         b.top < a.bottom;
}

inline RectF Inflated(const RectF& rect, float by) {
  return RectF{rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

inline bool operator==(const Color& p, const Color& q) {
  return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
}
inline bool operator!=(const Color& p, const Color& q) { return !(p == q); }
inline bool operator==(const PointF& p, const PointF& q) { return p.x == q.x && p.y == q.y; }
inline bool operator!=(const PointF& p, const PointF& q) { return !(p == q); }
inline bool operator==(const SizeF& p, const SizeF& q) { return p.width == q.width && p.height == q.height; }
inline bool operator!=(const SizeF& p, const SizeF& q) { return !(p == q); }
inline bool operator==(const RectF& p, const RectF& q) {
  return p.left == q.left && p.top == q.top && p.right == q.right && p.bottom == q.bottom;
}
inline bool operator!=(const RectF& p, const RectF& q) { return !(p == q); }

enum class AntialiasMode { kPerPrimitive, kAliased };

// Start and end caps of a stroked open path. Dash caps are always flat, joins are mitred
// with a limit of 10, and every stroke is solid.
enum class LineCap { kFlat, kRound, kSquare };

// A bitmap made by the surface that draws it (it lives on that surface's device). Id 0 is
// "no bitmap"; the platform maps the other ids to its own objects.
struct BitmapHandle {
  uint32_t id = 0;
  bool valid() const { return id != 0; }
};

inline bool operator==(BitmapHandle p, BitmapHandle q) { return p.id == q.id; }
inline bool operator!=(BitmapHandle p, BitmapHandle q) { return p.id != q.id; }
