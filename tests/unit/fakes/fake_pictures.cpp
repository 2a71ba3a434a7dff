/*
 * Builds small pictures and byte strings for tests, and looks up decoded pictures and resources in
 * tables that the test fills. Requests are recorded or counted before the lookup, so failed ones
 * show too.
 */
#include "fakes/fake_pictures.h"

DecodedPicture SolidPicture(int32_t width, int32_t height, uint32_t pixel) {
  DecodedPicture picture;
  picture.width = width;
  picture.height = height;
  // Widened before multiplying, so the product is not computed in 32 bits.
  picture.bgra.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 0; i < picture.bgra.size(); i += 4) {
    // The lowest byte goes first: 0xFF112233 is stored as 33 22 11 FF.
    for (size_t b = 0; b < 4; ++b) picture.bgra[i + b] = static_cast<uint8_t>(pixel >> (8 * b));
  }
  return picture;
}

// The length takes four bytes, lowest first: "abc" becomes 03 00 00 00 and then the text.
std::string LengthPrefixed(std::string_view bytes) {
  std::string out;
  const uint32_t length = static_cast<uint32_t>(bytes.size());
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>(length >> (8 * b)));
  out.append(bytes.data(), bytes.size());
  return out;
}

std::optional<DecodedPicture> FakePictureDecoder::Decode(std::string_view bytes) {
  decoded.emplace_back(bytes);
  auto found = pictures.find(bytes);
  if (found == pictures.end()) return std::nullopt;
  return found->second;
}

std::optional<DecodedPicture> FakePictureDecoder::DecodeFile(const std::string& utf8_path) {
  opened.push_back(utf8_path);
  auto file = files.find(utf8_path);
  if (file == files.end()) return std::nullopt;
  // The path leads to bytes and the bytes to a picture; either missing gives nullopt.
  auto found = pictures.find(file->second);
  if (found == pictures.end()) return std::nullopt;
  return found->second;
}

std::string_view FakeResources::Find(std::string_view name) {
  ++lookups;
  auto found = named.find(name);
  // A missing name and an empty entry both give an empty view.
  return found == named.end() ? std::string_view() : std::string_view(found->second);
}

std::string_view FakeResources::FindById(int32_t id) {
  ++lookups;
  auto found = numbered.find(id);
  return found == numbered.end() ? std::string_view() : std::string_view(found->second);
}
