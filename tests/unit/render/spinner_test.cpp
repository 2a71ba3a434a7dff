#include "render/spinner.h"

#include <gtest/gtest.h>

#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"

namespace {

TEST(RenderSpinner, RadiusAndStrokeFollowTheSmallerSide) {
  const struct {
    BlockBox box;
    PointF center;
    float radius, stroke;
  } cases[] = {
      {{0, 0, 40, 40}, {20, 20}, 16, 2.88f},
      {{0, 0, 10, 10}, {5, 5}, 6, 2.5f},  // both minimums
      {{100, 50, 120, 60}, {160, 80}, 26, 4.68f},
      {{10, 20, 13, 80}, {16.5f, 60}, 6, 2.5f},      // 13 / 2 - 4 = 2.5, below 6
      {{0, 0, 27, 27}, {13.5f, 13.5f}, 9.5f, 2.5f},  // 9.5 * 0.18 = 1.71, below 2.5
  };
  for (const auto& c : cases) {
    const SpinnerGeometry geometry = SpinnerGeometryOf(c.box, 0);
    EXPECT_EQ(geometry.center, c.center) << c.box.w << "x" << c.box.h;
    EXPECT_FLOAT_EQ(geometry.radius, c.radius) << c.box.w << "x" << c.box.h;
    EXPECT_FLOAT_EQ(geometry.stroke, c.stroke) << c.box.w << "x" << c.box.h;
  }
}

TEST(RenderSpinner, ArcTurnsOnceEvery900MsFromTheTop) {
  const struct {
    uint32_t tick;
    int32_t start;
  } cases[] = {
      {0, -90},   {1, -90},   {3, -89},            // 1.2 degrees rounds down
      {225, 0},   {450, 90},  {899, 269},          // 359.6 rounds down
      {900, -90}, {1350, 90}, {4294967295u, 228},  // the last tick: 795 mod 900
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SpinnerGeometryOf(BlockBox{0, 0, 40, 40}, c.tick).start_degrees, c.start) << c.tick;
  }
}

TEST(RenderSpinner, DrawsTrackThenRoundCappedClockwiseArc) {
  RecordingSurface surface;
  DrawVectorSpinner(surface, BlockBox{100, 200, 40, 40}, 0);
  ASSERT_EQ(surface.commands().size(), 2u);

  const DrawCommand& track = surface.commands()[0];
  EXPECT_EQ(track.kind, DrawKind::kStrokeEllipse);
  EXPECT_EQ(track.center, (PointF{120, 220}));
  EXPECT_EQ(track.radii, (SizeF{16, 16}));
  EXPECT_EQ(track.color, (Color{0.88f, 0.88f, 0.88f, 1}));
  EXPECT_FLOAT_EQ(track.stroke_width, 2.88f);

  const DrawCommand& arc = surface.commands()[1];
  EXPECT_EQ(arc.kind, DrawKind::kStrokePath);
  EXPECT_TRUE(ColorNear(arc.color, Rgba255(0x18, 0x90, 0xff, 1)));
  EXPECT_FLOAT_EQ(arc.stroke_width, 2.88f);
  EXPECT_EQ(arc.cap, LineCap::kRound);
  EXPECT_FALSE(arc.path.closed);
  ASSERT_EQ(arc.path.segments.size(), 2u);
  const PathSegment& start = arc.path.segments[0];
  const PathSegment& sweep = arc.path.segments[1];
  EXPECT_EQ(start.kind, PathSegmentKind::kMove);
  EXPECT_NEAR(start.to.x, 120, 1e-4);  // the top of the circle
  EXPECT_NEAR(start.to.y, 204, 1e-4);
  EXPECT_EQ(sweep.kind, PathSegmentKind::kArc);
  EXPECT_EQ(sweep.radius, (SizeF{16, 16}));
  EXPECT_EQ(sweep.sweep, ArcSweep::kClockwise);
  EXPECT_FALSE(sweep.large_arc);
  EXPECT_EQ(sweep.rotation_degrees, 0);
  // 10 degrees past 3 o'clock, below the centre on screen.
  EXPECT_NEAR(sweep.to.x, 120 + 16 * 0.98480775, 1e-3);
  EXPECT_NEAR(sweep.to.y, 220 + 16 * 0.17364818, 1e-3);
}

TEST(RenderSpinner, HalfATurnLaterTheArcStartsAtTheBottom) {
  RecordingSurface surface;
  DrawVectorSpinner(surface, BlockBox{100, 200, 40, 40}, 450);
  const auto paths = surface.CommandsOfKind(DrawKind::kStrokePath);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_NEAR(paths[0].path.segments[0].to.x, 120, 1e-4);
  EXPECT_NEAR(paths[0].path.segments[0].to.y, 236, 1e-4);
}

}  // namespace
