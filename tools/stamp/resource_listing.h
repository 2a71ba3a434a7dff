#pragma once
// What `--inspect` shows of an executable: every resource with its type, name, language and
// size, and what the program will make of the product's own resources.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_order.h"

struct ResourceRow {
  uint16_t type_id = 0;  // when the type is a number
  std::string type;      // "RCDATA" for known numbers, else the number or the type's name
  bool type_is_id = true;
  std::string name;  // the name, or the id in decimal
  bool name_is_id = false;
  uint16_t language = 0;
  uint32_t size = 0;
  // PRODUCT_ID: the id the program reads, or nothing when the record is not valid.
  bool is_product_id = false;
  std::optional<int32_t> product_id;
  // Length-prefixed pictures: whether the prefix is valid, and the picture's size.
  bool is_length_prefixed = false;
  bool prefix_valid = false;
  uint32_t picture_size = 0;
};

struct ResourceListing {
  std::string format;  // "PE32" or "PE32+"
  bool signed_image = false;
  std::vector<ResourceRow> rows;
};

// The listing, or nothing with a one-line reason.
std::optional<ResourceListing> ListResources(const Bytes& file, std::string& error);

std::string FormatListingText(const std::string& file_name, const ResourceListing& listing);
std::string FormatListingJson(const std::string& file_name, const ResourceListing& listing);
