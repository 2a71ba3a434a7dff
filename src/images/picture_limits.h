#pragma once
// How large a picture may be before its pixels are decoded. Every side limit alone still lets
// a few bytes of a hostile file ask for gigabytes, so the limits bound the memory itself: a
// still picture by its pixel count, an animation by the bytes of all its frames, and both by
// the largest bitmap the drawing surface can hold.

#include <cstdint>

// 16 Mpx: 64 MiB of BGRA, which a 32-bit process can still find in one piece.
inline constexpr int64_t kMaxPicturePixels = int64_t{16} * 1024 * 1024;
// All frames of an animation together, as BGRA bitmaps of the whole canvas.
inline constexpr int64_t kMaxAnimationBytes = int64_t{256} * 1024 * 1024;

// Whether a still picture of width x height pixels may be decoded and made a bitmap: at least
// 1 x 1, at most kMaxPicturePixels, and no side above `max_side` when that is positive.
bool PictureSizeAccepted(int64_t width, int64_t height, int64_t max_side);

// Whether `frames` frames of a width x height canvas fit within kMaxAnimationBytes (each side
// also within `max_side` when that is positive).
bool AnimationSizeAccepted(int64_t width, int64_t height, int64_t frames, int64_t max_side);
