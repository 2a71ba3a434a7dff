#include "gfx/recording_surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/draw_test_support.h"
#include "gfx/fixed_text_metrics.h"

namespace {

TextFormat Sized(float size, WordWrap wrap = WordWrap::kWrap) {
  TextFormat format = MakeTextFormat(kFontYaHei, size, 400, false);
  format.wrap = wrap;
  return format;
}

// Width is the widest line and height is 1.2 times the size per line. The yen sign at size 16
// takes 16 and the five ASCII characters 8 each, which makes 56; "ab\ncdef" at size 10 is as wide
// as "cdef", 20, and two lines high, 24.
TEST(GfxFixedTextMetrics, AsciiIsHalfAnEmOthersAWholeOne) {
  const struct {
    const char* text;
    float size;
    float width;
    float height;
  } cases[] = {
      {"ab", 10, 10, 12},
      {"\xE4\xB8\xAD\xE6\x96\x87", 10, 20, 12},  // two Chinese characters
      {"\xEF\xBF\xA5"
       "99.00",
       16, 56, 19.2f},      // "￥99.00"
      {"a  ", 10, 15, 12},  // trailing spaces count
      {"", 10, 0, 12},
      {"ab\ncdef", 10, 20, 24},
  };
  for (const auto& c : cases) {
    const TextExtent extent = MeasureFixedText(c.text, Sized(c.size), 1000);
    EXPECT_FLOAT_EQ(extent.width, c.width) << c.text;
    EXPECT_FLOAT_EQ(extent.height, c.height) << c.text;
  }
}

// At size 10 a letter is 5 wide, so a limit of 12 holds two: "abcdef" becomes three lines, 10 wide
// and 36 high. Without wrapping the limit is ignored and the line stays 30 wide.
TEST(GfxFixedTextMetrics, WrapsAtTheMaxWidthOnlyWhenWrapping) {
  const TextExtent wrapped = MeasureFixedText("abcdef", Sized(10), 12);
  EXPECT_FLOAT_EQ(wrapped.width, 10);
  EXPECT_FLOAT_EQ(wrapped.height, 36);
  const TextExtent single = MeasureFixedText("abcdef", Sized(10, WordWrap::kNoWrap), 12);
  EXPECT_FLOAT_EQ(single.width, 30);
  EXPECT_FLOAT_EQ(single.height, 12);
  // A character wider than the box still takes a line of its own.
  const TextExtent narrow = MeasureFixedText("ab", Sized(10), 2);
  EXPECT_FLOAT_EQ(narrow.width, 5);
  EXPECT_FLOAT_EQ(narrow.height, 24);
}

// Changing the antialias mode is not a command in itself; it marks the commands that follow, so
// only the drawing calls are counted below.
TEST(GfxRecordingSurface, RecordsCallsInOrderWithTheirOwnValues) {
  RecordingSurface surface;
  const Color red{1, 0, 0, 1};
  const Color blue{0, 0, 1, 0.5f};
  surface.FillRect(RectF{1, 2, 3, 4}, red);
  surface.SetAntialiasMode(AntialiasMode::kAliased);
  surface.StrokeRoundedRect(RectF{5, 6, 7, 8}, 3, blue, 2);
  surface.SetAntialiasMode(AntialiasMode::kPerPrimitive);
  surface.DrawLine(PointF{0, 1}, PointF{2, 3}, red, 1.5f);
  surface.StrokeEllipse(PointF{20, 20}, SizeF{16, 16}, blue, 2.88f);
  Path arrow;
  PathMoveTo(arrow, PointF{0, 0});
  PathLineTo(arrow, PointF{8, 0});
  PathLineTo(arrow, PointF{4, 4});
  arrow.closed = true;
  surface.FillPath(arrow, red);
  surface.DrawTextInBox("hi", Sized(12), RectF{0, 0, 50, 20}, blue, {ColorRange{1, 1, red}});
  surface.DrawBitmap(BitmapHandle{7}, RectF{0, 0, 64, 64}, 0.5f);

  const std::vector<DrawCommand>& commands = surface.commands();
  ASSERT_EQ(commands.size(), 7u);
  EXPECT_EQ(commands[0].kind, DrawKind::kFillRect);
  EXPECT_EQ(commands[0].rect, (RectF{1, 2, 3, 4}));
  EXPECT_EQ(commands[0].color, red);
  EXPECT_EQ(commands[1].kind, DrawKind::kStrokeRoundedRect);
  EXPECT_EQ(commands[1].corner_radius, 3);
  EXPECT_EQ(commands[1].stroke_width, 2);
  // The mode set just before this call is stored with the command, so switching back later does
  // not alter it.
  EXPECT_EQ(commands[1].antialias, AntialiasMode::kAliased);
  EXPECT_EQ(commands[2].kind, DrawKind::kLine);
  EXPECT_EQ(commands[2].from, (PointF{0, 1}));
  EXPECT_EQ(commands[2].to, (PointF{2, 3}));
  EXPECT_EQ(commands[2].antialias, AntialiasMode::kPerPrimitive);
  EXPECT_EQ(commands[3].center, (PointF{20, 20}));
  EXPECT_EQ(commands[3].radii, (SizeF{16, 16}));
  EXPECT_EQ(commands[4].path, arrow);
  EXPECT_EQ(commands[5].text, "hi");
  EXPECT_EQ(commands[5].format, Sized(12));
  ASSERT_EQ(commands[5].ranges.size(), 1u);
  EXPECT_EQ(commands[5].ranges[0], (ColorRange{1, 1, red}));
  EXPECT_EQ(commands[6].bitmap, BitmapHandle{7});
  EXPECT_EQ(commands[6].opacity, 0.5f);
  // Filtering by kind picks out the one line among the seven commands.
  EXPECT_EQ(surface.CommandsOfKind(DrawKind::kLine).size(), 1u);
}

// Clips and layers share one stack, and a pop has to match the innermost scope.
TEST(GfxRecordingSurface, TracksTheNestingOfClipsAndLayers) {
  RecordingSurface surface;
  surface.PushClip(RectF{0, 0, 10, 10}, AntialiasMode::kPerPrimitive);
  EXPECT_TRUE(surface.PushRoundedLayer(RectF{0, 0, 10, 10}, 3));
  EXPECT_EQ(surface.open_scopes(), 2u);
  surface.PopClip();  // the layer is innermost
  // A wrong pop is counted but removes nothing; that is why the two correct pops below still bring
  // the depth to 0 without raising the count.
  EXPECT_EQ(surface.mismatched_pops(), 1);
  surface.PopLayer();
  surface.PopClip();
  EXPECT_EQ(surface.open_scopes(), 0u);
  EXPECT_EQ(surface.mismatched_pops(), 1);
  // A pop with nothing open counts as a mismatch as well.
  surface.PopLayer();
  EXPECT_EQ(surface.mismatched_pops(), 2);
}

// A refused layer opens no scope, so a caller must not pop it; doing so would count as a mismatch.
TEST(GfxRecordingSurface, FailingLayersPushNothing) {
  RecordingSurface surface;
  surface.set_layers_fail(true);
  EXPECT_FALSE(surface.PushRoundedLayer(RectF{0, 0, 10, 10}, 3));
  EXPECT_TRUE(surface.commands().empty());
  EXPECT_EQ(surface.open_scopes(), 0u);
}

TEST(GfxRecordingSurface, BitmapsHaveIdsAndSizesUntilReleased) {
  RecordingSurface surface;
  // Four bytes per pixel, so a row of 64 pixels has a stride of 256. The same buffer is large
  // enough for the 2 x 2 bitmaps further down.
  const std::vector<uint8_t> pixels(64 * 32 * 4, 0xCC);
  const BitmapHandle first = surface.CreateBitmap(64, 32, pixels.data(), 64 * 4);
  const BitmapHandle second = surface.CreateBitmap(2, 2, pixels.data(), 8);
  ASSERT_TRUE(first.valid());
  ASSERT_TRUE(second.valid());
  EXPECT_NE(first, second);
  EXPECT_EQ(surface.BitmapSize(first), (SizeF{64, 32}));
  EXPECT_EQ(surface.live_bitmaps(), 2u);
  surface.ReleaseBitmap(first);
  // A released handle reads as size 0 x 0, and the other bitmap stays alive.
  EXPECT_EQ(surface.BitmapSize(first), (SizeF{0, 0}));
  EXPECT_EQ(surface.live_bitmaps(), 1u);

  // Each refusal gives an invalid handle: an empty side, no pixels, or a stride of 4 where two
  // pixels need 8.
  EXPECT_FALSE(surface.CreateBitmap(0, 2, pixels.data(), 8).valid());
  EXPECT_FALSE(surface.CreateBitmap(2, 2, nullptr, 8).valid());
  EXPECT_FALSE(surface.CreateBitmap(2, 2, pixels.data(), 4).valid());  // stride shorter than a row
  surface.set_bitmaps_fail(true);
  EXPECT_FALSE(surface.CreateBitmap(2, 2, pixels.data(), 8).valid());
}

TEST(GfxRecordingSurface, SizeAndMeasureCanBeSetByTheTest) {
  RecordingSurface surface;
  EXPECT_EQ(surface.Size(), (SizeF{884, 561}));
  surface.set_size(SizeF{900, 600});
  EXPECT_EQ(surface.Size(), (SizeF{900, 600}));

  ASSERT_TRUE(surface.MeasureText("abcd", Sized(10), 1000, 60).has_value());
  EXPECT_FLOAT_EQ(surface.MeasureText("abcd", Sized(10), 1000, 60)->width, 20);
  // A measure may report failure by returning no extent, and the surface passes that on, so
  // callers have to check before reading the result.
  surface.set_text_measure([](std::string_view, const TextFormat&, float, float) { return std::nullopt; });
  EXPECT_FALSE(surface.MeasureText("abcd", Sized(10), 1000, 60).has_value());
}

// Code that lays out text or creates bitmaps can run against this surface unchanged, since those
// calls still give real answers: "ab" at size 10 is 10 wide.
TEST(GfxNullSurface, DrawsNothingButStillMeasuresAndKeepsBitmaps) {
  NullSurface surface(SizeF{100, 50});
  surface.FillRect(RectF{0, 0, 1, 1}, Color{1, 1, 1, 1});
  surface.DrawTextInBox("x", Sized(10), RectF{}, Color{}, {});
  EXPECT_TRUE(surface.commands().empty());
  EXPECT_EQ(surface.Size(), (SizeF{100, 50}));
  EXPECT_FLOAT_EQ(surface.MeasureText("ab", Sized(10), 100, 100)->width, 10);
  const uint8_t pixel[4] = {0, 0, 0, 255};
  EXPECT_TRUE(surface.CreateBitmap(1, 1, pixel, 4).valid());
}

}  // namespace
