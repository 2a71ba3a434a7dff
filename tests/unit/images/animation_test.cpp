/*
 * Checks the path of an animated WebP from its bytes to the frame shown at a given tick. Decoding
 * turns end timestamps into durations, premultiplies the pixels and creates one bitmap per kept
 * frame on the surface; the clock then picks a frame by its distance from the start tick, modulo
 * the total. The loading animation adds a cache, which holds the decoded frames and their start
 * until everything is released. Bitmaps belong to the surface that made them, so tests release an
 * animation before that surface goes away.
 */
#include "images/animation.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fakes/fake_desktop.h"
#include "fakes/fake_pictures.h"
#include "images/image_store.h"
#include "pixel_surface.h"
#include "webp_test_files.h"

namespace {

// Builds a decoded animation without a file, for tests of timing alone. The handles merely need to
// be distinct, and the total has to match the sum of the durations because looping depends on it.
Animation WithDurations(std::vector<int32_t> durations, uint32_t start) {
  Animation animation;
  uint32_t id = 1;
  for (int32_t duration : durations) {
    animation.frames.push_back(AnimationFrame{BitmapHandle{id++}, duration});
    animation.total += duration;
  }
  animation.start = start;
  animation.loaded = true;
  return animation;
}

// Three 4 x 4 frames of different colours, shown 50, 100 and 150 ms.
std::string ThreeFrames() {
  // The end timestamps are 50, 150 and 300, so one loop lasts 300 ms. Colours are written as
  // 0xAARRGGBB.
  return EncodeAnimatedWebP(4, 4,
                            {SolidFrame(4, 4, 0xFFFF0000, 50), SolidFrame(4, 4, 0xFF00FF00, 100),
                             SolidFrame(4, 4, 0xFF0000FF, 150)});
}

// Bytes come back in the order blue, green, red, alpha, so the red frame reads 0, 0, 255, 255. An
// unknown or released id makes at() throw.
std::array<uint8_t, 4> FirstPixel(const PixelSurface& surface, BitmapHandle bitmap) {
  const std::vector<uint8_t>& pixels = surface.pixels.at(bitmap.id);
  return {pixels[0], pixels[1], pixels[2], pixels[3]};
}

TEST(ImagesAnimationTiming, FrameDurationsFromEndTimestamps) {
  // A frame lasts from the previous end to its own, and anything under 10 ms becomes 80: 0 to 9
  // gives 80, 0 to 10 gives 10. A timestamp that runs backwards, 100 to 50, is also under 10 and
  // gives 80.
  const struct {
    int32_t previous, timestamp, duration;
  } cases[] = {
      {0, 0, 80}, {0, 5, 80}, {5, 105, 100}, {0, 10, 10}, {0, 9, 80}, {100, 50, 80},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameDuration(c.previous, c.timestamp), c.duration) << c.previous << " -> " << c.timestamp;
  }
}

TEST(ImagesAnimationTiming, ShownFrameFollowsTheClockAndLoops) {
  // One loop is 260 ms. At 350 the clock is 90 ms into the second loop, which is frame 1, and that
  // frame ends at 260 + 160 = 420.
  const Animation animation = WithDurations({80, 80, 100}, 1000);
  const struct {
    uint32_t after_start;
    int32_t frame;
    uint32_t ends_after_start;  // when the next frame is due
  } cases[] = {
      {0, 0, 80},    {79, 0, 80},   {80, 1, 160},  {159, 1, 160}, {160, 2, 260},
      {259, 2, 260}, {260, 0, 340}, {300, 0, 340}, {350, 1, 420},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownFrameIndex(animation, 1000 + c.after_start), c.frame) << c.after_start;
    EXPECT_EQ(ShownFrameEndsAt(animation, 1000 + c.after_start), 1000 + c.ends_after_start) << c.after_start;
  }
  // Unsigned subtraction carries the timing over the wrap: 0x50 - 0xFFFFFFF0 is 0x60, or 96 ms.
  // Frame 1 ends 160 ms (0xA0) after the start, which wraps round to 0x90.
  const Animation across_wrap = WithDurations({80, 80, 100}, 0xFFFFFFF0u);
  EXPECT_EQ(ShownFrameIndex(across_wrap, 0x50u), 1) << "96 ms after the start, across the tick wrap";
  EXPECT_EQ(ShownFrameEndsAt(across_wrap, 0x50u), 0x90u);
  // With no frames there is no index to give, and the total of 0 must not be used as a divisor.
  EXPECT_EQ(ShownFrameIndex(Animation{}, 5), -1);
}

// Each channel becomes channel * alpha / 255 with the remainder dropped: 200 * 128 / 255 is 100,
// and 254 * 1 / 255 is 0 where rounding would give 1. Alpha itself is unchanged.
TEST(ImagesAnimationPixels, PremultipliedWithIntegerDivision) {
  const struct {
    std::array<uint8_t, 4> straight, premultiplied;
  } cases[] = {
      {{200, 100, 50, 128}, {100, 50, 25, 128}},    {{200, 100, 50, 0}, {0, 0, 0, 0}},
      {{200, 100, 50, 255}, {200, 100, 50, 255}},   {{254, 255, 1, 1}, {0, 1, 0, 1}},
      {{255, 255, 255, 254}, {254, 254, 254, 254}},
  };
  for (const auto& c : cases) {
    // Two equal pixels show that the step from one pixel to the next is right, which a single
    // pixel could not.
    std::array<uint8_t, 8> two{};
    std::copy(c.straight.begin(), c.straight.end(), two.begin());
    std::copy(c.straight.begin(), c.straight.end(), two.begin() + 4);
    PremultiplyBgra(two.data(), 2);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(two[i], c.premultiplied[i % 4]) << i;
  }
}

TEST(ImagesAnimatedWebP, DecodesEveryFrameWithItsDuration) {
  const std::string file = ThreeFrames();
  ASSERT_FALSE(file.empty());
  PixelSurface surface;
  Animation animation;
  ASSERT_TRUE(DecodeAnimatedWebP(file, surface, animation));
  EXPECT_TRUE(animation.loaded);
  EXPECT_EQ(animation.width, 4);
  EXPECT_EQ(animation.height, 4);
  // Decoding leaves the start at 0, meaning not started; the clock is set when the animation is
  // first shown.
  EXPECT_EQ(animation.start, 0u);
  ASSERT_EQ(animation.frames.size(), 3u);
  EXPECT_EQ(animation.frames[0].duration_ms, 50);
  EXPECT_EQ(animation.frames[1].duration_ms, 100);
  EXPECT_EQ(animation.frames[2].duration_ms, 150);
  EXPECT_EQ(animation.total, 300);
  EXPECT_EQ(FirstPixel(surface, animation.frames[0].bitmap), (std::array<uint8_t, 4>{0, 0, 255, 255}));
  EXPECT_EQ(FirstPixel(surface, animation.frames[1].bitmap), (std::array<uint8_t, 4>{0, 255, 0, 255}));
  EXPECT_EQ(FirstPixel(surface, animation.frames[2].bitmap), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(surface.BitmapSize(animation.frames[1].bitmap), (SizeF{4, 4}));
  ReleaseAnimation(animation, surface);
  EXPECT_EQ(surface.live_bitmaps(), 0u);
  EXPECT_TRUE(animation.frames.empty());
}

TEST(ImagesAnimatedWebP, TranslucentPixelsArePremultiplied) {
  // Straight blue 200, green 100, red 50, alpha 128; a transparent pixel keeps colour in the file.
  TestFrame frame = SolidFrame(2, 1, 0x803264C8, 100);
  // Transparent but white: premultiplying has to clear the colour, or it would add light when
  // blended.
  frame.argb[1] = 0x00FFFFFF;
  const std::string file = EncodeAnimatedWebP(2, 1, {frame, SolidFrame(2, 1, 0xFF000000, 100)});
  PixelSurface surface;
  Animation animation;
  ASSERT_TRUE(DecodeAnimatedWebP(file, surface, animation));
  const std::vector<uint8_t>& pixels = surface.pixels.at(animation.frames[0].bitmap.id);
  EXPECT_EQ(pixels, (std::vector<uint8_t>{100, 50, 25, 128, 0, 0, 0, 0}));
  ReleaseAnimation(animation, surface);
}

// The end timestamps are 5, 15 and 115. Only the first frame is under 10 ms and is stretched to
// 80; the next ones are still measured from the file's own timestamps, so the total is 80 + 10 +
// 100 = 190.
TEST(ImagesAnimatedWebP, ShortFramesShowFor80Ms) {
  const std::string file = EncodeAnimatedWebP(
      1, 1,
      {SolidFrame(1, 1, 0xFF000001, 5), SolidFrame(1, 1, 0xFF000002, 10), SolidFrame(1, 1, 0xFF000003, 100)});
  PixelSurface surface;
  Animation animation;
  ASSERT_TRUE(DecodeAnimatedWebP(file, surface, animation));
  ASSERT_EQ(animation.frames.size(), 3u);
  EXPECT_EQ(animation.frames[0].duration_ms, 80);
  EXPECT_EQ(animation.frames[1].duration_ms, 10);
  EXPECT_EQ(animation.frames[2].duration_ms, 100);
  EXPECT_EQ(animation.total, 190);
  ReleaseAnimation(animation, surface);
}

TEST(ImagesAnimatedWebP, FrameWithoutBitmapIsSkipped) {
  PixelSurface surface;
  // Calls are numbered from 0, so this refuses the bitmap of the second frame.
  surface.refused_calls = {1};
  Animation animation;
  ASSERT_TRUE(DecodeAnimatedWebP(ThreeFrames(), surface, animation));
  ASSERT_EQ(animation.frames.size(), 2u);
  EXPECT_EQ(animation.frames[0].duration_ms, 50);
  // The kept frames end at 50 and 300, so the last one takes over the time of the skipped one: 300
  // - 50 = 250.
  EXPECT_EQ(animation.frames[1].duration_ms, 250) << "measured from the previous kept frame";
  EXPECT_EQ(FirstPixel(surface, animation.frames[1].bitmap), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  ReleaseAnimation(animation, surface);
}

// Empty data, another format, a file cut in half and a surface that refuses all bitmaps each fail,
// and none of them may leave a bitmap behind or mark the animation as loaded.
TEST(ImagesAnimatedWebP, NothingUsableFails) {
  PixelSurface surface;
  Animation animation;
  EXPECT_FALSE(DecodeAnimatedWebP("", surface, animation));
  EXPECT_FALSE(DecodeAnimatedWebP("GIF89a not a webp file", surface, animation));
  const std::string file = ThreeFrames();
  EXPECT_FALSE(DecodeAnimatedWebP(file.substr(0, file.size() / 2), surface, animation));
  surface.set_bitmaps_fail(true);
  EXPECT_FALSE(DecodeAnimatedWebP(file, surface, animation));
  EXPECT_FALSE(animation.loaded);
  EXPECT_EQ(surface.live_bitmaps(), 0u);
}

// Offsets of the frame chunks ("ANMF") of a WebP file.
std::vector<size_t> FrameChunkOffsets(const std::string& file) {
  std::vector<size_t> offsets;
  size_t at = 12;  // "RIFF", size, "WEBP"
  // Stops once fewer than the 8 bytes of a chunk header, tag and size, are left.
  while (at + 8 <= file.size()) {
    // The cast through uint8_t matters: where char is signed, a byte of 0x80 or more would
    // otherwise fill the upper bits of the size with ones.
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(file[i])); };
    const uint32_t size = byte(at + 4) | byte(at + 5) << 8 | byte(at + 6) << 16 | byte(at + 7) << 24;
    if (file.compare(at, 4, "ANMF") == 0) offsets.push_back(at);
    // Chunk data is padded to an even length and the size leaves the padding out: a size of 5
    // moves on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return offsets;
}

// The decoder cannot move past a frame whose pixel data is broken; decoding stops there
// instead of asking for the same frame for ever.
TEST(ImagesAnimatedWebP, BrokenFrameEndsTheAnimation) {
  std::vector<TestFrame> frames;
  for (uint32_t f = 0; f < 3; ++f) {
    TestFrame frame = SolidFrame(16, 16, 0, 100);
    // Varied pixels keep the compressed data from shrinking to almost nothing, which leaves bytes
    // to overwrite. The frame number enters the pattern, so the three frames differ.
    for (uint32_t i = 0; i < frame.argb.size(); ++i)
      frame.argb[i] = 0xFF000000u | (i * 2654435761u + f * 40503u);
    frames.push_back(frame);
  }
  std::string file = EncodeAnimatedWebP(16, 16, frames);
  const std::vector<size_t> chunks = FrameChunkOffsets(file);
  ASSERT_EQ(chunks.size(), 3u);
  // Frame header (16 bytes), then the "VP8L" chunk header (8) and its 5-byte image header.
  const size_t pixels_start = chunks[1] + 8 + 16 + 8 + 5;
  // Makes sure the image chunk comes right after the frame header; otherwise the bytes overwritten
  // below would not be pixel data.
  ASSERT_EQ(file.compare(chunks[1] + 8 + 16, 4, "VP8L"), 0);
  // Only the second frame's pixel data is spoiled. All chunk headers stay intact, so the file
  // still opens and the failure comes while that frame is decoded.
  for (size_t i = pixels_start; i < chunks[2]; ++i) file[i] = static_cast<char>(0xFF);

  PixelSurface surface;
  Animation animation;
  // One good frame is enough for success. The third frame is lost although its own data is intact,
  // because decoding does not get past the second.
  ASSERT_TRUE(DecodeAnimatedWebP(file, surface, animation));
  EXPECT_EQ(animation.frames.size(), 1u);
  EXPECT_EQ(animation.total, 100);
  ReleaseAnimation(animation, surface);
}

// Each side may be at most 2048, or the surface's own limit if that is smaller: 101 is refused
// where the surface takes 100.
TEST(ImagesAnimatedWebP, OversizedCanvasIsRefused) {
  const struct {
    int32_t width, height;
    int32_t max_bitmap_side;  // of the surface
    bool accepted;
  } cases[] = {{2048, 1, 16384, true},  {1, 2048, 16384, true}, {2049, 1, 16384, false},
               {1, 2049, 16384, false}, {100, 1, 100, true},    {101, 1, 100, false}};
  for (const auto& c : cases) {
    const std::string file = EncodeAnimatedWebP(
        c.width, c.height,
        {SolidFrame(c.width, c.height, 0xFF112233, 50), SolidFrame(c.width, c.height, 0xFF332211, 50)});
    ASSERT_FALSE(file.empty());
    PixelSurface surface;
    surface.SetMaxBitmapSide(c.max_bitmap_side);
    Animation animation;
    EXPECT_EQ(DecodeAnimatedWebP(file, surface, animation), c.accepted)
        << c.width << "x" << c.height << " within " << c.max_bitmap_side;
    // A refused canvas costs no bitmap at all, so the size is checked before the first one is
    // created.
    EXPECT_EQ(surface.create_calls, c.accepted ? 2 : 0);
    ReleaseAnimation(animation, surface);
  }
}

// A thousand frames are still accepted. One more refuses the whole file before any bitmap is made,
// instead of cutting the animation short.
TEST(ImagesAnimatedWebP, TooManyFramesAreRefused) {
  for (int32_t count : {1000, 1001}) {
    std::vector<TestFrame> frames;
    for (int32_t i = 0; i < count; ++i)
      frames.push_back(SolidFrame(1, 1, 0xFF000000u | static_cast<uint32_t>(i), 20));
    const std::string file = EncodeAnimatedWebP(1, 1, frames);
    ASSERT_FALSE(file.empty());
    PixelSurface surface;
    Animation animation;
    EXPECT_EQ(DecodeAnimatedWebP(file, surface, animation), count == 1000) << count;
    EXPECT_EQ(animation.frames.size(), count == 1000 ? 1000u : 0u);
    EXPECT_EQ(surface.create_calls, count == 1000 ? 1000 : 0);
    ReleaseAnimation(animation, surface);
  }
}

// Sets up the loading animation with a clock that the test moves by hand. The services hold plain
// pointers to the fixture's members, and the cache keeps handles from its surface, so all of them
// live and end together.
class ImagesLoadingFrame : public ::testing::Test {
 protected:
  ImagesLoadingFrame() {
    services.resources = &resources;
    services.clock = &clock;
    resources.named["LOADING_GIF"] = ThreeFrames();
  }
  // Runs while the members still exist, so the cached bitmaps are handed back before the surface
  // is destroyed.
  ~ImagesLoadingFrame() override { ReleaseAll(cache, surface); }

  BitmapHandle Frame(uint32_t now) { return Shown(now).bitmap; }
  // Each call sets the clock first, so a test may ask for ticks in whatever order it likes.
  LoadingFrame Shown(uint32_t now) {
    clock.now = now;
    return CurrentLoadingFrame(cache, surface, services);
  }
  // Looks into the cache, where the key is in lower case. It throws until a showing has decoded
  // the animation, so tests call Frame first.
  BitmapHandle FrameBitmap(size_t index) {
    return cache.animations.at("loading_gif").frames.at(index).bitmap;
  }

  PixelSurface surface;
  PictureCache cache;
  FakeResources resources;
  FakeDesktop clock;
  PictureServices services;
};

// The first showing at 1000 sets the start, and one loop is 300 ms. Tick 10060 is 9060 ms later,
// thirty loops and 60 ms, so frame 1 is shown even though nothing was asked in between.
TEST_F(ImagesLoadingFrame, PlaysFromTheFirstShowingInWallClockTime) {
  const BitmapHandle first = Frame(1000);
  ASSERT_TRUE(first.valid());
  EXPECT_EQ(first, FrameBitmap(0));
  EXPECT_EQ(Frame(1049), FrameBitmap(0));
  EXPECT_EQ(Frame(1050), FrameBitmap(1));
  EXPECT_EQ(Frame(1150), FrameBitmap(2));
  EXPECT_EQ(Frame(1300), FrameBitmap(0));
  EXPECT_EQ(Frame(9000 + 1060), FrameBitmap(1)) << "the phase runs on while nothing asks";
  EXPECT_EQ(surface.create_calls, 3) << "decoded once";
  // The next frame is due when the one shown ends.
  EXPECT_EQ(Shown(1000).ends_at, 1050u);
  EXPECT_EQ(Shown(1060).ends_at, 1150u);
  EXPECT_EQ(Shown(1299).ends_at, 1300u);
}

TEST_F(ImagesLoadingFrame, RestartsAfterTheDeviceIsReplaced) {
  ASSERT_TRUE(Frame(1000).valid());
  ASSERT_EQ(Frame(1060), FrameBitmap(1));
  ReleaseAll(cache, surface);
  EXPECT_EQ(surface.live_bitmaps(), 0u);
  // With the old start of 1000 this tick would be 160 ms into a loop and show frame 2; frame 0
  // proves that releasing also forgot the start.
  const BitmapHandle again = Frame(5060);
  EXPECT_EQ(again, FrameBitmap(0));
  // Three bitmaps from each of the two decodes.
  EXPECT_EQ(surface.create_calls, 6);
}

// A missing animation is looked for again; a broken one is not decoded again on every frame,
// only after the device has been re-created.
TEST_F(ImagesLoadingFrame, MissingOrBrokenAnimationGivesNothing) {
  resources.named.erase("LOADING_GIF");
  EXPECT_FALSE(Frame(1000).valid());
  resources.named["LOADING_GIF"] = "RIFF broken";
  EXPECT_FALSE(Frame(1016).valid());
  // The failed decode is remembered without an entry among the animations, so intact data at 1024
  // is still not tried until the cache is released.
  EXPECT_TRUE(cache.animations.empty());
  resources.named["LOADING_GIF"] = ThreeFrames();
  EXPECT_FALSE(Frame(1024).valid());
  ReleaseAll(cache, surface);
  const BitmapHandle first = Frame(1032);
  EXPECT_EQ(first, FrameBitmap(0));
  // The start is 1032, so 1081 is 49 ms in and 1082 is 50. Counted from the failed showing at
  // 1000, frame 1 would already be up.
  EXPECT_EQ(Frame(1081), FrameBitmap(0)) << "started at its first successful showing";
  EXPECT_EQ(Frame(1082), FrameBitmap(1));
}

// A start of 0 doubles as the mark for not started, so showing at tick 0 leaves it unset. The call
// at 70 then sets it, and frame 1 follows 50 ms later, at 120.
TEST_F(ImagesLoadingFrame, TickZeroAtDecodeStartsOnTheNextCall) {
  ASSERT_TRUE(Frame(0).valid());
  EXPECT_EQ(Frame(70), FrameBitmap(0)) << "0 means not started, so the clock starts at 70";
  EXPECT_EQ(Frame(120), FrameBitmap(1));
}

}  // namespace
