#include "render/image_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/recording_surface.h"

namespace {

// GoogleTest builds a new fixture for each test, so the commands and the log start empty. The
// lookup captures `this` and reads `picture_` at call time.
class RenderImageBlock : public ::testing::Test {
 protected:
  RenderImageBlock() {
    placeholder_ = MakeBitmap(64, 64);
    picture_ = MakeBitmap(300, 100);
    inputs_.placeholder = placeholder_;
    inputs_.picture = [this](const std::string& src) {
      // Logged before the answer is chosen, so failed lookups are recorded as well.
      asked_.push_back(src);
      return src == "poster_1" ? picture_ : BitmapHandle{};
    };
  }

  BitmapHandle MakeBitmap(int32_t width, int32_t height) {
    // The cast comes first so that the byte count is computed in `size_t` and not in 32-bit
    // integers.
    const std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    return surface_.CreateBitmap(width, height, pixels.data(), width * 4);
  }

  static LayoutBlock Image(const std::string& src) {
    LayoutBlock block;
    block.type = "image";
    block.src = src;
    block.x = 10;
    block.y = 20;
    block.w = 100;
    block.h = 100;
    return block;
  }

  RecordingSurface surface_;
  ImageBlockInputs inputs_;
  BitmapHandle placeholder_;
  BitmapHandle picture_;
  std::vector<std::string> asked_;
};

TEST_F(RenderImageBlock, PictureIsStretchedOverTheBlockAtFullOpacity) {
  LayoutBlock block = Image("poster_1");  // 300 x 100 into 100 x 100: squeezed, not cropped
  block.radius = 12;                      // fill, radius and border do not apply to pictures
  block.bg = "#ff0000";
  block.border = "#00ff00";
  DrawImageBlock(surface_, ResolveBlock(block, Page::kHome), inputs_);
  ASSERT_EQ(surface_.commands().size(), 1u);
  const DrawCommand& drawn = surface_.commands()[0];
  EXPECT_EQ(drawn.kind, DrawKind::kBitmap);
  EXPECT_EQ(drawn.bitmap, picture_);
  EXPECT_EQ(drawn.rect, (RectF{10, 20, 110, 120}));
  EXPECT_EQ(drawn.opacity, 1);
  EXPECT_EQ(asked_, std::vector<std::string>{"poster_1"});
}

TEST_F(RenderImageBlock, UnresolvedPictureShowsThePlaceholder) {
  for (const char* src : {"nothing_here", "", "Png"}) {
    // The surface is shared by the passes, so without this the count of one command would fail on
    // the second.
    surface_.ClearCommands();
    DrawImageBlock(surface_, ResolveBlock(Image(src), Page::kHome), inputs_);
    ASSERT_EQ(surface_.commands().size(), 1u) << src;
    EXPECT_EQ(surface_.commands()[0].bitmap, placeholder_) << src;
    EXPECT_EQ(surface_.commands()[0].rect, (RectF{10, 20, 110, 120})) << src;
  }
}

TEST_F(RenderImageBlock, NoPictureAndNoPlaceholderDrawsNothing) {
  inputs_.placeholder = BitmapHandle{};
  DrawImageBlock(surface_, ResolveBlock(Image("nothing_here"), Page::kHome), inputs_);
  // Unlike the first draw, where the lookup returns an empty handle, here there is no function to
  // call. Calling an empty `std::function` throws, so this draw passes only if the lookup is
  // tested before use.
  inputs_.picture = nullptr;
  DrawImageBlock(surface_, ResolveBlock(Image("poster_1"), Page::kHome), inputs_);
  EXPECT_TRUE(surface_.commands().empty());
}

TEST_F(RenderImageBlock, SpinnerShowsTheLoadingFrameWhenThereIsOne) {
  const BitmapHandle frame = MakeBitmap(32, 32);
  inputs_.loading_frame = [frame] { return LoadingFrame{frame, 1080}; };
  FrameSchedule schedule;
  inputs_.schedule = &schedule;
  DrawImageBlock(surface_, ResolveBlock(Image("__spinner__"), Page::kHome), inputs_);
  ASSERT_EQ(surface_.commands().size(), 1u);
  EXPECT_EQ(surface_.commands()[0].bitmap, frame);
  EXPECT_EQ(surface_.commands()[0].rect, (RectF{10, 20, 110, 120}));
  EXPECT_TRUE(asked_.empty());  // never looked up as a picture name
  EXPECT_TRUE(AnyChangeScheduled(schedule));
  EXPECT_EQ(EarliestChangeAt(schedule), 1080u) << "the next frame when the animation's frame ends";
}

TEST_F(RenderImageBlock, SpinnerFallsBackToTheVectorSpinner) {
  const struct {
    // Both a null function and one that returns an empty frame must lead to the same drawing.
    const char* label;
    LoadingFrameLookup lookup;
  } cases[] = {
      {"no lookup", nullptr},
      {"no frame", [] { return LoadingFrame{}; }},
  };
  for (const auto& c : cases) {
    surface_.ClearCommands();
    FrameSchedule schedule;
    // Each pass has its own schedule, so the pointer must be set again; the old one refers to an
    // object that is gone.
    inputs_.schedule = &schedule;
    inputs_.loading_frame = c.lookup;
    inputs_.tick_ms = 450;
    DrawImageBlock(surface_, ResolveBlock(Image("__spinner__"), Page::kHome), inputs_);
    ASSERT_EQ(surface_.commands().size(), 2u) << c.label;
    EXPECT_EQ(surface_.commands()[0].kind, DrawKind::kStrokeEllipse);
    // The centre of the block: 10 + 100 / 2 and 20 + 100 / 2.
    EXPECT_EQ(surface_.commands()[0].center, (PointF{60, 70}));
    EXPECT_EQ(surface_.commands()[1].kind, DrawKind::kStrokePath);
    // Half a turn at 450 ms means a full turn takes 900 ms. With y growing downwards, the first
    // segment ends one radius of 46 below the centre, at 116.
    EXPECT_NEAR(surface_.commands()[1].path.segments[0].to.y, 70 + 46, 1e-4);  // half a turn: bottom
    // 30 frames a second, on the grid of 33 ms: 462 is the next after 450.
    EXPECT_EQ(EarliestChangeAt(schedule), 462u) << c.label << ": the spinner turns on";
  }
  EXPECT_TRUE(asked_.empty());
}

TEST_F(RenderImageBlock, QrBlockDrawsTheMatrixWhileItIsValid) {
  // 441 is 21 x 21, with each module dark. A row then merges into a single run, which keeps the
  // command count at 1 + 21.
  const std::string modules(441, '1');
  inputs_.qr_matrix_size = 21;
  inputs_.qr_matrix = modules;
  LayoutBlock block = Image("qrcode_runtime");
  block.type = "qrcode_image";
  block.w = 230;
  block.h = 230;
  DrawImageBlock(surface_, ResolveBlock(block, Page::kHome), inputs_);
  ASSERT_EQ(surface_.commands().size(), 22u);  // the white block and one run per row
  EXPECT_EQ(surface_.commands()[0].rect, (RectF{10, 20, 240, 250}));
  // The margin is 10 on each side, which leaves 210 for 21 modules of 10. The first run is
  // therefore 210 wide and 10 high.
  EXPECT_EQ(surface_.commands()[1].rect, (RectF{20, 30, 230, 40}));
  EXPECT_TRUE(asked_.empty());
}

TEST_F(RenderImageBlock, QrBlockWithoutAValidMatrixShowsItsPicture) {
  const std::string modules(441, '1');
  inputs_.qr_matrix_size = 20;  // 441 is not 20 x 20
  inputs_.qr_matrix = modules;
  LayoutBlock block = Image("qrcode_runtime");
  block.type = "qrcode_image";
  DrawImageBlock(surface_, ResolveBlock(block, Page::kHome), inputs_);
  ASSERT_EQ(surface_.commands().size(), 1u);
  EXPECT_EQ(surface_.commands()[0].bitmap, placeholder_);
  // The name is looked up like that of an ordinary picture, and the placeholder appears because
  // the lookup does not know it.
  EXPECT_EQ(asked_, std::vector<std::string>{"qrcode_runtime"});
}

// The empty `src` is decisive before the matrix is considered. An "image" block with an empty
// `src` behaves differently and shows the placeholder.
TEST_F(RenderImageBlock, QrBlockWithoutSrcDrawsNothingEvenWithAMatrix) {
  const std::string modules(441, '1');
  inputs_.qr_matrix_size = 21;
  inputs_.qr_matrix = modules;
  LayoutBlock block = Image("");
  block.type = "qrcode_image";
  DrawImageBlock(surface_, ResolveBlock(block, Page::kHome), inputs_);
  EXPECT_TRUE(surface_.commands().empty());
  EXPECT_TRUE(asked_.empty());
}

TEST_F(RenderImageBlock, MatrixBelongsToQrBlocksOnly) {
  const std::string modules(441, '1');
  inputs_.qr_matrix_size = 21;
  inputs_.qr_matrix = modules;
  // The matrix is valid here, so the block's type alone keeps it from being drawn.
  DrawImageBlock(surface_, ResolveBlock(Image("poster_1"), Page::kHome), inputs_);
  ASSERT_EQ(surface_.commands().size(), 1u);
  EXPECT_EQ(surface_.commands()[0].bitmap, picture_);
}

}  // namespace
