/*
 * Decodes an animated WebP into surface bitmaps with a duration each, and picks the frame to show
 * from a millisecond tick. The loading animation is decoded from the embedded resources on first
 * use and then kept in the picture cache, with a failed decode remembered there as well. Each
 * later call only works out where the clock stands within the loop. The bitmaps belong to the
 * surface, so an animation has to be released through the surface that made it.
 */
#include "images/animation.h"

#include <webp/demux.h>

#include <cstring>
#include <limits>
#include <utility>

#include "base/desktop.h"
#include "images/embedded_pictures.h"
#include "images/picture_cache.h"
#include "images/picture_limits.h"
#include "images/picture_services.h"

namespace {

constexpr std::string_view kLoadingAnimation = "loading_gif";
constexpr std::string_view kLoadingFailedKey = "animation:loading_gif";

// Reads only the container, so an oversized file costs no pixel decoding.
bool WithinLimits(const WebPData& data, int32_t max_bitmap_side) {
  WebPDemuxer* demux = WebPDemux(&data);
  if (demux == nullptr) return false;
  const uint32_t width = WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH);
  const uint32_t height = WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
  const uint32_t frames = WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT);
  WebPDemuxDelete(demux);
  // The fixed limits are tested first, so AnimationSizeAccepted is only asked about values within
  // them.
  return width <= kMaxAnimationSide && height <= kMaxAnimationSide && frames <= kMaxAnimationFrames &&
         AnimationSizeAccepted(width, height, frames, max_bitmap_side);
}

}  // namespace

// Scales blue, green and red by alpha in place, rounding down: 200 at alpha 128 becomes 25600 /
// 255 = 100. Running it twice over the same pixels would darken them again.
void PremultiplyBgra(uint8_t* pixels, size_t pixel_count) {
  for (size_t i = 0; i < pixel_count; ++i) {
    uint8_t* p = pixels + i * 4;
    const uint32_t alpha = p[3];
    if (alpha == 255) continue;
    for (int channel = 0; channel < 3; ++channel) p[channel] = static_cast<uint8_t>(p[channel] * alpha / 255);
  }
}

int32_t FrameDuration(int32_t previous_timestamp_ms, int32_t timestamp_ms) {
  // Widened first, since the difference of two 32-bit timestamps may not fit in 32 bits.
  const int64_t duration = int64_t{timestamp_ms} - previous_timestamp_ms;
  // Also catches zero and negative differences, so a timestamp that goes backwards still gives a
  // usable duration.
  if (duration < kMinFrameMs) return kShortFrameMs;
  return duration > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                        : static_cast<int32_t>(duration);
}

namespace {

// The frame to show, or -1 when there is none, and the tick at which it gives way to the next.
struct FrameAt {
  int32_t index = -1;
  uint32_t ends_at = 0;
};

FrameAt FrameShownAt(const Animation& animation, uint32_t now) {
  if (animation.frames.empty()) return FrameAt{-1, now};
  // At least 1, because the next line divides by it.
  const uint32_t total = animation.total < 1 ? 1 : static_cast<uint32_t>(animation.total);
  // Unsigned subtraction stays right when the tick counter wraps: from start 0xFFFFFFF0 to now
  // 0x10 is 32 ms.
  const uint32_t elapsed = (now - animation.start) % total;
  int64_t running = 0;
  for (size_t i = 0; i < animation.frames.size(); ++i) {
    running += animation.frames[i].duration_ms;
    // With durations 100, 50 and 200 and 120 ms elapsed, the sum passes 120 at 150, so frame 1
    // shows for another 30 ms. At exactly 100 the first frame is already over.
    if (running > elapsed) return FrameAt{static_cast<int32_t>(i), now + static_cast<uint32_t>(running - elapsed)};
  }
  // Durations that do not add up to the total: the first frame, until the loop starts again.
  return FrameAt{0, now + (total - elapsed)};
}

}  // namespace

int32_t ShownFrameIndex(const Animation& animation, uint32_t now) { return FrameShownAt(animation, now).index; }

uint32_t ShownFrameEndsAt(const Animation& animation, uint32_t now) { return FrameShownAt(animation, now).ends_at; }

void ReleaseAnimation(Animation& animation, DrawingSurface& surface) {
  for (const AnimationFrame& frame : animation.frames) surface.ReleaseBitmap(frame.bitmap);
  // The reset drops the released handles, so a second release does nothing.
  animation = Animation{};
}

bool DecodeAnimatedWebP(std::string_view bytes, DrawingSurface& surface, Animation& animation) {
  if (bytes.empty()) return false;
  const WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  if (!WithinLimits(data, surface.MaxBitmapSide())) return false;

  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return false;
  options.color_mode = MODE_BGRA;
  options.use_threads = 0;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (decoder == nullptr) return false;
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder, &info)) {
    WebPAnimDecoderDelete(decoder);
    return false;
  }

  Animation result;
  result.width = static_cast<int32_t>(info.canvas_width);
  result.height = static_cast<int32_t>(info.canvas_height);
  const size_t pixel_count = size_t{info.canvas_width} * info.canvas_height;
  // The decoder keeps its canvas for blending the next frame, so premultiply a copy.
  std::vector<uint8_t> pixels(pixel_count * 4);
  int32_t previous_timestamp = 0;
  int64_t total = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    uint8_t* frame = nullptr;
    int timestamp = 0;
    // A failed frame does not advance the decoder; asking again would never end.
    if (!WebPAnimDecoderGetNext(decoder, &frame, &timestamp)) break;
    if (frame == nullptr) continue;
    std::memcpy(pixels.data(), frame, pixels.size());
    PremultiplyBgra(pixels.data(), pixel_count);
    const BitmapHandle bitmap =
        surface.CreateBitmap(result.width, result.height, pixels.data(), result.width * 4);
    // The previous timestamp stays put when a bitmap fails, so the next frame takes over the lost
    // time: with ends at 100, 200 and 300 and the second lost, the third lasts 200 ms.
    if (!bitmap.valid()) continue;
    const int32_t duration = FrameDuration(previous_timestamp, timestamp);
    result.frames.push_back(AnimationFrame{bitmap, duration});
    previous_timestamp = timestamp;
    total += duration;
  }
  WebPAnimDecoderDelete(decoder);
  if (result.frames.empty()) return false;

  if (total > std::numeric_limits<int32_t>::max()) total = std::numeric_limits<int32_t>::max();
  result.total = total < 1 ? kShortFrameMs : static_cast<int32_t>(total);
  result.loaded = true;
  // The old frames go only once the new ones are complete; on every failure above, the caller's
  // animation is untouched.
  ReleaseAnimation(animation, surface);
  animation = std::move(result);
  return true;
}

LoadingFrame CurrentLoadingFrame(PictureCache& cache, DrawingSurface& surface, PictureServices& services) {
  if (services.clock == nullptr) return {};
  auto entry = cache.animations.find(kLoadingAnimation);
  if (entry == cache.animations.end() || !entry->second.loaded) {
    // Missing resources, like the empty bytes below, are not remembered as a failure, so a later
    // call tries again.
    if (services.resources == nullptr || cache.failed.count(kLoadingFailedKey) != 0) return {};
    const std::string_view bytes = FindEmbeddedPicture(*services.resources, kLoadingAnimation);
    Animation animation;
    if (bytes.empty()) return {};
    if (!DecodeAnimatedWebP(bytes, surface, animation)) {
      // The program's own file does not change: decoding it again every frame would fail again.
      cache.failed.emplace(kLoadingFailedKey);
      return {};
    }
    // Taken after decoding, so the time spent on it does not skip the first frames.
    animation.start = services.clock->TickMs();
    // An entry that is not loaded may still hold bitmaps, and overwriting it would lose their
    // handles.
    if (entry != cache.animations.end()) ReleaseAnimation(entry->second, surface);
    entry = cache.animations.insert_or_assign(std::string(kLoadingAnimation), std::move(animation)).first;
  }
  Animation& animation = entry->second;
  if (animation.frames.empty()) return {};
  const uint32_t now = services.clock->TickMs();
  // A start of 0 counts as not started, so the loop begins at this tick.
  if (animation.start == 0) animation.start = now;
  const FrameAt shown = FrameShownAt(animation, now);
  // The index is not negative here, as -1 comes only from an empty frame list, which has returned
  // above.
  return LoadingFrame{animation.frames[static_cast<size_t>(shown.index)].bitmap, shown.ends_at};
}
