#pragma once
// The resources of a PE image as a flat list (type, name, language → data), read from the
// three-level resource directory and written back as a new resource section.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "stamp/pe_image.h"

inline constexpr uint16_t kResourceTypeIcon = 3;
inline constexpr uint16_t kResourceTypeRcData = 10;
inline constexpr uint16_t kResourceTypeGroupIcon = 14;

// A resource type or name: a 16-bit id or a UTF-16 string.
struct ResourceName {
  bool is_id = true;
  uint16_t id = 0;
  std::u16string text;

  static ResourceName Id(uint16_t id);
  static ResourceName Text(const std::string& ascii);
  // The name for people: the text as UTF-8, or the id in decimal.
  std::string Display() const;
};

// Named entries sort before ids, names by their code units, ids by value: the order the
// loader's lookup expects.
bool operator<(const ResourceName& a, const ResourceName& b);
bool operator==(const ResourceName& a, const ResourceName& b);

struct ResourceEntry {
  ResourceName type;
  ResourceName name;
  uint16_t language = 0;
  uint32_t code_page = 0;
  Bytes data;
};

// The resources of `image`, in directory order. Fails (with a one-line reason) when the image
// has no resource directory or the tree is not the usual type/name/language tree this tool
// can rebuild.
std::optional<std::vector<ResourceEntry>> ReadResources(const Bytes& file, const PeImage& image,
                                                        std::string& error);

// Appends to `out` a resource section for `entries` placed at `section_rva`: the directory
// tree, the names and the data, sorted as the loader expects. The same entries always give
// the same bytes.
void AppendResourceSection(const std::vector<ResourceEntry>& entries, uint32_t section_rva, Bytes& out);
