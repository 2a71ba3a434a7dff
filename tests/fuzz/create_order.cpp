// Order creation ("create_order"): any reply body, from the request to the published order,
// and the QR module matrix it brings drawn as the payment panel draws it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "gfx/recording_surface.h"
#include "render/qr_matrix.h"
#include "shop/create_order.h"
#include "support/fuzz_check.h"
#include "support/inline_shop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InlineShop shop(std::string_view(reinterpret_cast<const char*>(data), size));
  FUZZ_CHECK(StartCreateOrder(shop.context, "13800138000", 2, "wechat", 1));
  FUZZ_CHECK(!shop.context.create.Running());
  const std::optional<CreatedOrder> created = shop.context.create.Peek();
  FUZZ_CHECK(created.has_value());
  // A matrix is taken whole or not at all.
  const int32_t n = created->qr_matrix_size;
  if (n != 0) {
    FUZZ_CHECK(n > 0 && n <= kMaxQrMatrixSize);
    FUZZ_CHECK(QrMatrixIsValid(n, created->qr_matrix));
  } else {
    FUZZ_CHECK(created->qr_matrix.empty());
  }
  RecordingSurface surface;
  DrawQrMatrix(surface, BlockBox{10, 20, 180, 180}, n, created->qr_matrix);
  return 0;
}
