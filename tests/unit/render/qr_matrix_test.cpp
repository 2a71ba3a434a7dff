#include "render/qr_matrix.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/recording_surface.h"

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};

TEST(RenderQrMatrix, ValidOnlyWithExactlyNSquaredModules) {
  const struct {
    int32_t n;
    size_t length;
    bool valid;
  } cases[] = {
      {21, 441, true}, {20, 441, false}, {1, 1, true},  {0, 0, false},
      {-1, 1, false},  {2, 3, false},    {2, 5, false}, {46341, 0, false},  // n * n above the 32-bit range
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QrMatrixIsValid(c.n, std::string(c.length, '1')), c.valid) << c.n << " " << c.length;
  }
}

TEST(RenderQrMatrix, ModuleSizeLeavesAQuietZoneAndCentresTheCode) {
  const struct {
    BlockBox box;
    int32_t n;
    int64_t module, left, top;
  } cases[] = {
      {{0, 0, 230, 230}, 21, 10, 10, 10},  // 230 / 23, the code starts 10 inside
      {{50, 60, 230, 230}, 21, 10, 60, 70},
      {{0, 0, 300, 230}, 21, 10, 45, 10},  // the smaller side decides, the wider one centres
      {{0, 0, 240, 240}, 21, 10, 15, 15},  // 240 / 23 = 10 rest 10
      {{0, 0, 10, 10}, 21, 1, -5, -5},     // at least 1, even when the code overflows the block
      {{0, 0, 25, 25}, 25, 1, 0, 0},
  };
  for (const auto& c : cases) {
    const QrPlacement at = QrPlacementOf(c.box, c.n);
    EXPECT_EQ(at.module, c.module) << c.box.w << "x" << c.box.h;
    EXPECT_EQ(at.left, c.left) << c.box.w << "x" << c.box.h;
    EXPECT_EQ(at.top, c.top) << c.box.w << "x" << c.box.h;
  }
}

TEST(RenderQrMatrix, WhiteBlockThenOneBlackRectanglePerRunOfDarkModules) {
  // n = 5, module 10 in a 70 x 70 block at (100, 200): the code starts at (110, 210).
  const std::string modules =
      "11011"
      "00000"
      "01110"
      "1x1y1"  // only "1" is dark
      "11111";
  RecordingSurface surface;
  DrawQrMatrix(surface, BlockBox{100, 200, 70, 70}, 5, modules);
  const auto& commands = surface.commands();
  ASSERT_EQ(commands.size(), 8u);  // the white block and seven runs; row 1 adds nothing
  EXPECT_EQ(commands[0].kind, DrawKind::kFillRect);
  EXPECT_EQ(commands[0].rect, (RectF{100, 200, 170, 270}));
  EXPECT_EQ(commands[0].color, kWhite);
  const RectF runs[] = {
      {110, 210, 130, 220}, {140, 210, 160, 220},                        // row 0
      {120, 230, 150, 240},                                              // row 2
      {110, 240, 120, 250}, {130, 240, 140, 250}, {150, 240, 160, 250},  // row 3
      {110, 250, 160, 260},                                              // row 4
  };
  for (size_t i = 0; i < std::size(runs); ++i) {
    EXPECT_EQ(commands[i + 1].kind, DrawKind::kFillRect);
    EXPECT_EQ(commands[i + 1].rect, runs[i]) << i;
    EXPECT_EQ(commands[i + 1].color, kBlack);
  }
}

TEST(RenderQrMatrix, InvalidMatrixDrawsNothing) {
  RecordingSurface surface;
  DrawQrMatrix(surface, BlockBox{0, 0, 100, 100}, 20, std::string(441, '1'));
  EXPECT_TRUE(surface.commands().empty());
}

}  // namespace
