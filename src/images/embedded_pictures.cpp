/*
 * Turns a table name into the bytes of a built-in picture: the row gives the resource to read and
 * the stored form, which decides how the picture is unwrapped.
 */
#include "images/embedded_pictures.h"

#include "base/byte_order.h"

const EmbeddedPictureRow* FindEmbeddedPictureRow(std::string_view table_name) {
  for (const EmbeddedPictureRow& row : kEmbeddedPictures) {
    if (row.table_name == table_name) return &row;
  }
  return nullptr;
}

std::string_view ReadStoredPicture(std::string_view resource, StoredForm form) {
  if (form == StoredForm::kPlain) return resource;
  if (resource.size() < 4) return {};
  const uint32_t length = ReadU32(reinterpret_cast<const uint8_t*>(resource.data()), 0);
  // A 10-byte resource can declare a length of 1 to 6; bytes after the declared length are left
  // out.
  if (length == 0 || length > resource.size() - 4) return {};
  return resource.substr(4, length);
}

std::string_view FindEmbeddedPicture(ResourceReader& resources, std::string_view table_name) {
  const EmbeddedPictureRow* row = FindEmbeddedPictureRow(table_name);
  if (row == nullptr) return {};
  return ReadStoredPicture(resources.Find(row->resource_name), row->form);
}
