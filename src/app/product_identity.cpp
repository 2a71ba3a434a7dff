/*
 * Checks and reads the product id record in raw resource bytes and names the mutex from the id; a
 * record that fails the check counts as id 0.
 */
#include "app/product_identity.h"

#include "base/byte_order.h"

namespace {
constexpr uint32_t kProductIdMagic = 'Z' | 'E' << 8 | 'P' << 16 | static_cast<uint32_t>('I') << 24;
}  // namespace

bool IsProductIdRecord(const uint8_t* data, size_t size) {
  // Null and size are tested first because ReadU32 checks no bounds.
  return data != nullptr && size >= 8 && ReadU32(data, 0) == kProductIdMagic;
}

int32_t ProductIdFromResource(const uint8_t* data, size_t size) {
  if (!IsProductIdRecord(data, size)) return 0;
  return static_cast<int32_t>(ReadU32(data, 4));
}

ProductIdentity MakeProductIdentity(const uint8_t* data, size_t size) {
  return ProductIdentity{ProductIdFromResource(data, size), ShopServerOrigin()};
}

int32_t MutexProductId(int32_t product_id) { return product_id < 1 ? 0 : product_id; }

std::string SingleInstanceMutexName(int32_t product_id) {
  return "Local\\D2DApp_" + std::to_string(MutexProductId(product_id));
}
