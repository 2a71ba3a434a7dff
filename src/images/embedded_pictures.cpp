#include "images/embedded_pictures.h"

const EmbeddedPictureRow* FindEmbeddedPictureRow(std::string_view table_name) {
  for (const EmbeddedPictureRow& row : kEmbeddedPictures) {
    if (row.table_name == table_name) return &row;
  }
  return nullptr;
}

std::string_view ReadStoredPicture(std::string_view resource, StoredForm form) {
  if (form == StoredForm::kPlain) return resource;
  if (resource.size() < 4) return {};
  const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(resource[i])); };
  const uint32_t length = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  if (length == 0 || length > resource.size() - 4) return {};
  return resource.substr(4, length);
}

std::string_view FindEmbeddedPicture(ResourceReader& resources, std::string_view table_name) {
  const EmbeddedPictureRow* row = FindEmbeddedPictureRow(table_name);
  if (row == nullptr) return {};
  return ReadStoredPicture(resources.Find(row->resource_name), row->form);
}
