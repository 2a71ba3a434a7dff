#include "shop/shop_identity.h"

#include "shop_origin_table.h"

std::string ShopServerOrigin() {
  std::string origin(kShopOriginLength, '\0');
  for (size_t i = 0; i < kShopOriginLength; ++i) {
    origin[i] = static_cast<char>(kShopOriginTable[i] ^ kShopOriginKey);
  }
  return origin;
}

std::string ProductCodeFromId(int32_t product_id) {
  if (product_id == 0) return "6";
  // Widened first so that the magnitude of INT32_MIN is representable.
  return std::to_string(static_cast<int64_t>(product_id));
}
