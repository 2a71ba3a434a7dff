#include "app/product_identity.h"

namespace {
uint32_t ReadLittleEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

constexpr uint32_t kProductIdMagic = 'Z' | 'E' << 8 | 'P' << 16 | static_cast<uint32_t>('I') << 24;
}  // namespace

bool IsProductIdRecord(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 8 && ReadLittleEndian32(data) == kProductIdMagic;
}

int32_t ProductIdFromResource(const uint8_t* data, size_t size) {
  if (!IsProductIdRecord(data, size)) return 0;
  return static_cast<int32_t>(ReadLittleEndian32(data + 4));
}

ProductIdentity MakeProductIdentity(const uint8_t* data, size_t size) {
  return ProductIdentity{ProductIdFromResource(data, size), ShopServerOrigin()};
}

int32_t MutexProductId(int32_t product_id) { return product_id < 1 ? 0 : product_id; }

std::string SingleInstanceMutexName(int32_t product_id) {
  return "Local\\D2DApp_" + std::to_string(MutexProductId(product_id));
}
