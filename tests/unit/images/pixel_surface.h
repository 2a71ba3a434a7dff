#pragma once
// A recording surface that also keeps the pixels of every bitmap, and can refuse chosen
// CreateBitmap calls, for tests that look at what was uploaded.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "gfx/recording_surface.h"

class PixelSurface : public RecordingSurface {
 public:
  std::map<uint32_t, std::vector<uint8_t>> pixels;  // bitmap id -> tightly packed BGRA
  std::set<int32_t> refused_calls;                  // 0-based CreateBitmap calls that fail
  int32_t create_calls = 0;

  BitmapHandle CreateBitmap(int32_t width, int32_t height, const uint8_t* data, int32_t stride) override {
    const int32_t call = create_calls++;
    if (refused_calls.count(call) != 0) return {};
    const BitmapHandle bitmap = RecordingSurface::CreateBitmap(width, height, data, stride);
    if (!bitmap.valid()) return bitmap;
    std::vector<uint8_t>& copy = pixels[bitmap.id];
    for (int32_t row = 0; row < height; ++row) {
      const uint8_t* start = data + static_cast<size_t>(row) * static_cast<size_t>(stride);
      copy.insert(copy.end(), start, start + static_cast<size_t>(width) * 4);
    }
    return bitmap;
  }

  void ReleaseBitmap(BitmapHandle bitmap) override {
    pixels.erase(bitmap.id);
    RecordingSurface::ReleaseBitmap(bitmap);
  }
};
