/*
 * Turns a string of module characters into filled rectangles on the surface. DrawQrMatrix rejects
 * a text of the wrong length, takes the module size and origin from QrPlacementOf, then walks the
 * rows and merges neighbouring dark modules. Nothing is kept between calls.
 */
#include "render/qr_matrix.h"

#include <algorithm>

namespace {

constexpr Color kLight{1, 1, 1, 1};
constexpr Color kDark{0, 0, 0, 1};

}  // namespace

bool QrMatrixIsValid(int32_t n, std::string_view modules) {
  // The sign is tested first, because a negative n cast to unsigned could not be compared
  // meaningfully; the 64-bit product cannot overflow for any int32_t.
  return n > 0 &&
         static_cast<uint64_t>(modules.size()) == static_cast<uint64_t>(n) * static_cast<uint64_t>(n);
}

QrPlacement QrPlacementOf(const BlockBox& box, int32_t n) {
  QrPlacement placement;
  const int64_t size = n;
  // A 200 x 200 box with n = 25 gives 200 / 27 = 7, so the code is 175 wide and starts 12 in from
  // the left. In a 20 x 20 box the module stays 1 and the code overhangs, starting at x - 2.
  placement.module = std::max<int64_t>(std::min(box.w, box.h) / (size + 2), 1);
  placement.left = box.x + (box.w - placement.module * size) / 2;
  placement.top = box.y + (box.h - placement.module * size) / 2;
  return placement;
}

void DrawQrMatrix(DrawingSurface& surface, const BlockBox& box, int32_t n, std::string_view modules) {
  if (!QrMatrixIsValid(n, modules)) return;
  surface.FillRect(RectOf(box), kLight);
  const QrPlacement at = QrPlacementOf(box, n);
  const size_t size = static_cast<size_t>(n);
  for (size_t row = 0; row < size; ++row) {
    const std::string_view line = modules.substr(row * size, size);
    const float top = static_cast<float>(at.top + static_cast<int64_t>(row) * at.module);
    // Same formula as the next row's top, so rows meet without a seam.
    const float bottom = static_cast<float>(at.top + static_cast<int64_t>(row + 1) * at.module);
    size_t column = 0;
    while (column < size) {
      if (line[column] != '1') {
        ++column;
        continue;
      }
      const size_t run_start = column;
      while (column < size && line[column] == '1') ++column;
      surface.FillRect(RectF{static_cast<float>(at.left + static_cast<int64_t>(run_start) * at.module), top,
                             static_cast<float>(at.left + static_cast<int64_t>(column) * at.module), bottom},
                       kDark);
    }
  }
}
