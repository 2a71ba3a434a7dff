#pragma once
// What kind of picture a file holds, judged by its first bytes, so that a poster is never
// stamped where the loading animation belongs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_order.h"

enum PictureKind : unsigned {
  kPng = 1,
  kJpeg = 2,
  kAnimatedWebp = 4,
};

bool IsPng(const Bytes& bytes);
bool IsJpeg(const Bytes& bytes);
// A RIFF WebP file with an extended header whose animation flag is set.
bool IsAnimatedWebp(const Bytes& bytes);
// True when `bytes` is one of `kinds` (a combination of PictureKind bits).
bool IsPictureOfKind(const Bytes& bytes, unsigned kinds);
// "PNG", "PNG or JPEG", "animated WebP".
std::string KindNames(unsigned kinds);

// One image of an ICO file with its directory entry.
struct IcoImage {
  uint8_t width = 0;  // 0 means 256
  uint8_t height = 0;
  uint8_t color_count = 0;
  uint16_t planes = 0;
  uint16_t bit_count = 0;
  Bytes data;  // a PNG file or a DIB (BITMAPINFOHEADER, pixels, mask)
};

// The images of an ICO file, or nothing with a one-line reason.
std::optional<std::vector<IcoImage>> ReadIcoFile(const Bytes& bytes, std::string& error);
