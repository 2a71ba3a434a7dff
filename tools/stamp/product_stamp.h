#pragma once
// What makes a template one product's program: the PRODUCT_ID record, the product's pictures
// in the stored form the program reads, and optionally its icon. The resource names, stored
// forms and the id record are the program's own (images/embedded_pictures.h,
// app/product_identity.h), so the tool and the program cannot drift apart.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "images/embedded_pictures.h"
#include "picture_kinds.h"
#include "stamp/pe_resource_writer.h"
#include "stamp/resource_tree.h"

inline constexpr char kProductIdResourceName[] = "PRODUCT_ID";
inline constexpr uint16_t kProductIconGroupId = 1;

// A picture the command line can replace.
struct PictureSlot {
  const char* option;              // "--poster"
  std::string_view resource_name;  // "POSTER_1", or empty for the id below
  uint16_t resource_id;
  StoredForm form;
  unsigned kinds;  // PictureKind bits the file must be
};

const std::vector<PictureSlot>& PictureSlots();

struct ProductStamp {
  int32_t product_id = 0;
  std::vector<std::pair<const PictureSlot*, Bytes>> pictures;  // the files as given
  std::optional<std::vector<IcoImage>> icon;
};

// "ZEPI" followed by the id, little-endian: 8 bytes.
Bytes ProductIdRecord(int32_t product_id);

// The picture as the resource holds it: itself, or after its 4-byte little-endian length
// (put in place: a buffer with 4 bytes to spare is not copied).
Bytes StoredPictureBytes(Bytes picture, StoredForm form);

// Replaces (or adds) the product's resources in `entries`, taking the stamp's pictures;
// every other resource stays.
void ApplyProductStamp(std::vector<ResourceEntry>& entries, ProductStamp stamp);

// The stamped program, or nothing with a one-line reason (no file name). The template's
// buffer becomes the output: move it in, with room for the pictures, to spare a copy.
std::optional<Bytes> StampTemplate(Bytes template_file, ProductStamp stamp,
                                   const ResourceWriteOptions& options, std::string& error);
