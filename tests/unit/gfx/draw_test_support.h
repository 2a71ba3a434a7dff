/*
 * Lets tests print drawing values in readable form and compare colours with a tolerance. A failed
 * colour check formats both colours through the printer defined here, so its message shows the
 * channels.
 */
#pragma once
// Printing and near-comparison of the drawing records, for the tests that read what a
// painter recorded.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "gfx/draw_types.h"

// GoogleTest finds these printers by argument-dependent lookup, so they must stay in the namespace
// of the types they print.
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "Color(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline void PrintTo(const RectF& r, std::ostream* os) {
  *os << "RectF(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const PointF& p, std::ostream* os) { *os << "PointF(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const SizeF& s, std::ostream* os) {
  *os << "SizeF(" << s.width << ", " << s.height << ")";
}

inline ::testing::AssertionResult ColorNear(const Color& actual, const Color& expected,
                                            float tolerance = 1e-4f) {
  // The tolerance is inclusive and well below one step of 1/255 (about 0.0039), so a channel off
  // by one still fails. A NaN channel fails too, as its comparison is false.
  if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
      std::fabs(actual.b - expected.b) <= tolerance && std::fabs(actual.a - expected.a) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << ::testing::PrintToString(actual) << " is not near " << ::testing::PrintToString(expected);
}

// A colour given as 0..255 channels, as colour texts are written.
inline Color Rgba255(int r, int g, int b, float a) {
  return Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
               a};
}
