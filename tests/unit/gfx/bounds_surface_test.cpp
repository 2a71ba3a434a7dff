// Where each drawing call reaches, as the block pass learns it from a whole frame: never less
// than the pixels the call can touch, so that a partial frame never leaves out a block it covers.

#include "gfx/bounds_surface.h"

#include <gtest/gtest.h>

#include <functional>

#include "gfx/frame_schedule.h"
#include "gfx/recording_surface.h"

namespace {

constexpr Color kInk{0, 0, 0, 1};

// A measure that gives every text the same extent.
TextMeasure MeasuresAs(float width, float height) {
  // The text, the format and the size limits are ignored, so each case decides for itself whether
  // its text fits: 50 x 10 stays inside a 100 x 20 box, while 160 x 50 runs past it by 60 and 30.
  return [width, height](std::string_view, const TextFormat&, float, float) {
    return std::optional<TextExtent>(TextExtent{width, height});
  };
}

TEST(BoundsSurface, EachCallReachesItsShapeWithHalfItsStrokeAndTheMargin) {
  TextFormat format;
  format.size = 10;
  Path arc;
  PathMoveTo(arc, PointF{100, 100});
  PathArcTo(arc, PointF{120, 100}, SizeF{10, 10}, ArcSweep::kClockwise, false);
  const struct {
    const char* call;
    TextMeasure measure;
    std::function<void(DrawingSurface&)> draw;
    RectF reach;
  } cases[] = {
      {"a filled rectangle", nullptr, [](DrawingSurface& s) { s.FillRect(RectF{10, 20, 30, 40}, kInk); },
       {8, 18, 32, 42}},
      {"a stroked rectangle", nullptr, [](DrawingSurface& s) { s.StrokeRect(RectF{10, 20, 30, 40}, kInk, 4); },
       {6, 16, 34, 44}},
      {"a vertical line", nullptr, [](DrawingSurface& s) { s.DrawLine(PointF{50, 40}, PointF{50, 10}, kInk, 1); },
       {47.5f, 7.5f, 52.5f, 42.5f}},
      {"a stroked ellipse", nullptr,
       [](DrawingSurface& s) { s.StrokeEllipse(PointF{50, 50}, SizeF{10, 5}, kInk, 2); }, {37, 42, 63, 58}},
      {"an arc reaches twice its radius past its ends, and its caps a stroke's width", nullptr,
       [&arc](DrawingSurface& s) { s.StrokePath(arc, kInk, 2, LineCap::kRound); }, {96, 76, 144, 124}},
      {"a picture", nullptr, [](DrawingSurface& s) { s.DrawBitmap(BitmapHandle{1}, RectF{0, 0, 64, 32}, 1); },
       {-2, -2, 66, 34}},
      {"text that fits its box: half its size for overhangs", MeasuresAs(50, 10),
       [&format](DrawingSurface& s) { s.DrawTextInBox("短", format, RectF{100, 100, 200, 120}, kInk, {}); },
       {93, 93, 207, 127}},
      {"text that runs past its box, on either side", MeasuresAs(160, 50),
       [&format](DrawingSurface& s) { s.DrawTextInBox("长", format, RectF{100, 100, 200, 120}, kInk, {}); },
       {33, 63, 267, 157}},
      {"text that cannot be laid out: anywhere",
       [](std::string_view, const TextFormat&, float, float) { return std::optional<TextExtent>(); },
       [&format](DrawingSurface& s) { s.DrawTextInBox("?", format, RectF{100, 100, 200, 120}, kInk, {}); },
       kWholeWindowArea},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    RecordingSurface inner;
    if (c.measure) inner.set_text_measure(c.measure);
    BoundsSurface bounds(inner);
    c.draw(bounds);
    EXPECT_EQ(inner.commands().size(), 1u) << "the call is passed on";
    const RectF reach = bounds.TakeBounds();
    EXPECT_NEAR(reach.left, c.reach.left, 1e-3);
    EXPECT_NEAR(reach.top, c.reach.top, 1e-3);
    EXPECT_NEAR(reach.right, c.reach.right, 1e-3);
    EXPECT_NEAR(reach.bottom, c.reach.bottom, 1e-3);
    EXPECT_TRUE(IsEmptyRect(bounds.TakeBounds())) << "taken, it starts anew";
  }
}

TEST(BoundsSurface, SeveralCallsReachTheirUnion) {
  RecordingSurface inner;
  BoundsSurface bounds(inner);
  bounds.FillRect(RectF{10, 10, 20, 20}, kInk);
  bounds.FillRect(RectF{100, 50, 110, 60}, kInk);
  // The union is one box that includes the gap between the two shapes: 10 - 2 = 8 at the top left,
  // 110 + 2 = 112 and 60 + 2 = 62 at the bottom right.
  EXPECT_EQ(bounds.TakeBounds(), (RectF{8, 8, 112, 62}));
}

}  // namespace
