// The stamping tool on any template file: read the image and its resources, stamp a product
// into it, and read the output back as the tool's --inspect and the program would.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "product_stamp.h"
#include "resource_listing.h"
#include "support/fuzz_check.h"

namespace {
constexpr int32_t kProductId = 519;
const Bytes kPicture = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3, 4, 5};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ProductStamp stamp;
  stamp.product_id = kProductId;
  const PictureSlot& product_png = PictureSlots().front();
  stamp.pictures.emplace_back(&product_png, kPicture);
  ResourceWriteOptions options;
  options.strip_signature = true;
  std::string error;
  const std::optional<Bytes> output = StampTemplate(Bytes(data, data + size), std::move(stamp), options, error);
  if (!output) return 0;

  const std::optional<ResourceListing> listing = ListResources(*output, error);
  FUZZ_CHECK(listing.has_value());
  FUZZ_CHECK(!listing->signed_image);
  int ids = 0;
  int pictures = 0;
  for (const ResourceRow& row : listing->rows) {
    if (row.is_product_id) {
      ++ids;
      FUZZ_CHECK(row.product_id == kProductId);
    }
    if (row.is_length_prefixed && row.name == product_png.resource_name) {
      ++pictures;
      FUZZ_CHECK(row.prefix_valid && row.picture_size == kPicture.size());
    }
  }
  FUZZ_CHECK(ids == 1 && pictures == 1);
  return 0;
}
