#include "frame_view.h"

#include <cmath>

#include "render/qr_matrix.h"
#include "sim_shop.h"

namespace {

constexpr uint32_t kPictureRow = 2048;

bool SameRect(const RectF& a, const RectF& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Inside(const RectF& inner, const RectF& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool IsOpaque(const Color& c, float value) { return c.a == 1 && c.r == value && c.g == value && c.b == value; }

// The modules of the runs drawn into the box, as the matrix text they came from.
bool ModulesOf(const std::vector<const DrawCommand*>& runs, const BlockBox& block, std::string* modules) {
  const int32_t n = SimShop::kMatrixSize;
  const QrPlacement at = QrPlacementOf(block, n);
  std::string grid(static_cast<size_t>(n * n), '0');
  for (const DrawCommand* run : runs) {
    const double row = (run->rect.top - static_cast<double>(at.top)) / static_cast<double>(at.module);
    const double first = (run->rect.left - static_cast<double>(at.left)) / static_cast<double>(at.module);
    const double end = (run->rect.right - static_cast<double>(at.left)) / static_cast<double>(at.module);
    if (row != std::floor(row) || first != std::floor(first) || end != std::floor(end)) return false;
    if (row < 0 || row >= n || first < 0 || end > n || first >= end) return false;
    for (int32_t column = static_cast<int32_t>(first); column < static_cast<int32_t>(end); ++column) {
      grid[static_cast<size_t>(static_cast<int32_t>(row) * n + column)] = '1';
    }
  }
  *modules = std::move(grid);
  return true;
}

}  // namespace

ScreenCode ReadScreenCode(const std::vector<DrawCommand>& commands, const BlockBox& qr_block,
                          const RecordingSurface& surface, BitmapHandle placeholder) {
  const RectF qr_box = RectOf(qr_block);
  ScreenCode code;
  bool matrix = false;
  std::vector<const DrawCommand*> runs;
  for (const DrawCommand& command : commands) {
    if (command.kind == DrawKind::kFillRect && SameRect(command.rect, qr_box)) {
      if (IsOpaque(command.color, 1)) {
        matrix = true;  // the white ground of a module matrix
        runs.clear();
      } else if (command.color.a < 1) {
        code.veiled = true;  // the expiry veil (black) or the loading veil (white)
      }
    } else if (matrix && command.kind == DrawKind::kFillRect && IsOpaque(command.color, 0) &&
               Inside(command.rect, qr_box)) {
      runs.push_back(&command);
    } else if (command.kind == DrawKind::kBitmap && SameRect(command.rect, qr_box) &&
               command.bitmap.id != placeholder.id) {
      uint32_t serial = 0;
      if (QrPictures::SerialOfSize(surface.BitmapSize(command.bitmap), &serial)) {
        code.drawn = true;
        code.order_no = SimShop::OrderNoOf(serial);
      } else {
        code.garbled = true;
      }
    }
  }
  if (matrix) {
    std::string modules;
    uint32_t serial = 0;
    if (ModulesOf(runs, qr_block, &modules)) {
      for (int32_t column = SimShop::kMatrixSize - 1; column >= 0; --column) {
        serial = serial * 2 + (modules[static_cast<size_t>(column)] == '1' ? 1 : 0);
      }
    }
    if (!modules.empty() && modules == SimShop::MatrixOf(serial)) {
      code.drawn = true;
      code.order_no = SimShop::OrderNoOf(serial);
    } else {
      code.garbled = true;
    }
  }
  return code;
}

std::vector<std::string> DrawnTexts(const std::vector<DrawCommand>& commands) {
  std::vector<std::string> texts;
  for (const DrawCommand& command : commands) {
    if (command.kind == DrawKind::kText) texts.push_back(command.text);
  }
  return texts;
}

std::optional<DecodedPicture> QrPictures::Decode(std::string_view bytes) {
  uint32_t serial = 0;
  if (!SimShop::PictureSerial(bytes, &serial)) return std::nullopt;
  DecodedPicture picture;
  picture.width = static_cast<int32_t>(serial % kPictureRow + 1);
  picture.height = static_cast<int32_t>(serial / kPictureRow + 2);
  picture.bgra.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4, 0xFF);
  return picture;
}

bool QrPictures::SerialOfSize(SizeF size, uint32_t* serial) {
  if (size.width < 1 || size.height < 2 || size.width > kPictureRow) return false;
  *serial = static_cast<uint32_t>(size.height - 2) * kPictureRow + static_cast<uint32_t>(size.width - 1);
  return true;
}
