#pragma once
// The loading animation: an animated WebP file (table name "loading_gif") decoded with
// libwebp's animation decoder into one bitmap per frame, played in wall-clock time and looped
// for ever whatever loop count the file carries.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "gfx/drawing_surface.h"

struct PictureCache;
struct PictureServices;

// Files beyond these are refused before any frame is decoded: each frame becomes a bitmap of
// the whole canvas, so a few bytes of a hostile file could otherwise ask for gigabytes.
inline constexpr int32_t kMaxAnimationSide = 2048;
inline constexpr int32_t kMaxAnimationFrames = 1000;

// A frame shorter than 10 ms (or with a timestamp going backwards) is shown for 80 ms.
inline constexpr int32_t kMinFrameMs = 10;
inline constexpr int32_t kShortFrameMs = 80;

struct AnimationFrame {
  BitmapHandle bitmap;
  int32_t duration_ms = 0;
};

struct Animation {
  std::vector<AnimationFrame> frames;  // playback order
  int32_t width = 0;                   // canvas, pixels
  int32_t height = 0;
  uint32_t start = 0;  // tick of the first showing; 0: not started
  int32_t total = 0;   // sum of the durations, at least 1
  bool loaded = false;
};

// Decodes every frame into a bitmap of `surface` (premultiplied BGRA) and fills `animation`.
// False, with no bitmaps left behind, for empty or undecodable bytes, a canvas above
// kMaxAnimationSide or the surface's largest bitmap on either side, more than
// kMaxAnimationFrames frames, frames that together pass kMaxAnimationBytes, or no frame at all.
// A frame that fails to decode ends the animation there.
bool DecodeAnimatedWebP(std::string_view bytes, DrawingSurface& surface, Animation& animation);

// Releases the frame bitmaps and empties the animation.
void ReleaseAnimation(Animation& animation, DrawingSurface& surface);

// Straight-alpha BGRA to premultiplied, in place: colour = colour * alpha / 255 (integer).
void PremultiplyBgra(uint8_t* pixels, size_t pixel_count);

// How long a frame shows, from its end timestamp and that of the previous kept frame.
int32_t FrameDuration(int32_t previous_timestamp_ms, int32_t timestamp_ms);

// The index of the frame to show at `now`, or -1 without frames.
int32_t ShownFrameIndex(const Animation& animation, uint32_t now);

// The tick at which the frame shown at `now` gives way to the next one; `now` without frames.
uint32_t ShownFrameEndsAt(const Animation& animation, uint32_t now);

// A frame of the loading animation and the tick at which the next one is due.
struct LoadingFrame {
  BitmapHandle bitmap;  // invalid: no usable animation
  uint32_t ends_at = 0;
};

// The frame of the loading animation to show now, decoding it on first use (a failed decode is
// not tried again until ReleaseAll); none when there is no usable animation, and the caller
// then draws the vector spinner.
LoadingFrame CurrentLoadingFrame(PictureCache& cache, DrawingSurface& surface, PictureServices& services);
