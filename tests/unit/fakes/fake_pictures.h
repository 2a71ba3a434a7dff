#pragma once
// Test doubles for the picture sources: a decoder that knows a fixed set of byte strings and
// files, and the program's resources as two maps. Both record what they were asked.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "images/embedded_pictures.h"
#include "images/picture_decoder.h"

// A w x h picture in which every pixel is the BGRA word `pixel` (0xAARRGGBB, stored B, G, R, A).
DecodedPicture SolidPicture(int32_t width, int32_t height, uint32_t pixel = 0xFF336699);

// The 4-byte little-endian length prefix followed by the bytes.
std::string LengthPrefixed(std::string_view bytes);

class FakePictureDecoder : public PictureDecoder {
 public:
  std::map<std::string, DecodedPicture, std::less<>> pictures;  // encoded bytes -> result
  std::map<std::string, std::string, std::less<>> files;        // path -> encoded bytes
  std::vector<std::string> decoded;                             // every Decode argument
  std::vector<std::string> opened;                              // every DecodeFile argument

  std::optional<DecodedPicture> Decode(std::string_view bytes) override;
  std::optional<DecodedPicture> DecodeFile(const std::string& utf8_path) override;
};

class FakeResources : public ResourceReader {
 public:
  std::map<std::string, std::string, std::less<>> named;
  std::map<int32_t, std::string> numbered;
  int32_t lookups = 0;

  std::string_view Find(std::string_view name) override;
  std::string_view FindById(int32_t id) override;
};
