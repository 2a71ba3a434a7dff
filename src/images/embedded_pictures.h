#pragma once
// Pictures that travel inside the executable: six RCDATA resources named by a fixed table
// (filled per product by the stamping tool) and the customer-service icon, resource id 101.
// Layout blocks name the first six by their table name in `src`.

#include <cstdint>
#include <string_view>

// The program's own RCDATA resources (module default language). An empty view means missing,
// empty or unreadable. The bytes are read-only and live as long as the process.
class ResourceReader {
 public:
  virtual ~ResourceReader() = default;
  virtual std::string_view Find(std::string_view name) = 0;  // ASCII resource name
  virtual std::string_view FindById(int32_t id) = 0;
};

enum class StoredForm {
  kPlain,           // the resource is the picture file
  kLengthPrefixed,  // 4-byte little-endian length L, then the picture's L bytes
};

struct EmbeddedPictureRow {
  std::string_view table_name;     // what a block's `src` says
  std::string_view resource_name;  // the RCDATA resource
  StoredForm form;
};

inline constexpr EmbeddedPictureRow kEmbeddedPictures[] = {
    {"png", "PRODUCT_PNG", StoredForm::kLengthPrefixed},
    {"poster_1", "POSTER_1", StoredForm::kLengthPrefixed},
    {"loading_gif", "LOADING_GIF", StoredForm::kPlain},
    {"pm_wechat", "PM_WECHAT", StoredForm::kPlain},
    {"pm_alipay", "PM_ALIPAY", StoredForm::kPlain},
    {"dui_png", "DUI_PNG", StoredForm::kPlain},
};

inline constexpr int32_t kServiceIconResourceId = 101;

// The row whose table name is exactly `table_name` (case-sensitive), or null.
const EmbeddedPictureRow* FindEmbeddedPictureRow(std::string_view table_name);

// The picture inside a resource's data. A length-prefixed resource is valid only when it holds
// at least 4 bytes, its length is not 0 and the length fits in the rest; otherwise, and for
// empty data, the result is empty (missing).
std::string_view ReadStoredPicture(std::string_view resource, StoredForm form);

// The picture named by a table name, or empty when the name is not in the table or its
// resource is missing or malformed.
std::string_view FindEmbeddedPicture(ResourceReader& resources, std::string_view table_name);
