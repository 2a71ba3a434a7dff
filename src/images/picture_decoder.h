#pragma once
// Still-picture decoding, the platform's job (the Windows Imaging Component on Windows, a test
// double in tests). The core turns the pixels into bitmaps of the drawing surface.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Frame 0 of a picture as 32-bit premultiplied BGRA (bytes B, G, R, A), rows width * 4 bytes apart.
struct DecodedPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bgra;
};

class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  // An encoded picture in memory (PNG, JPEG, whatever the platform reads); nothing when it
  // cannot be decoded. The bytes are only read during the call.
  virtual std::optional<DecodedPicture> Decode(std::string_view bytes) = 0;
  // A picture file named by a UTF-8 path; nothing when it is missing or cannot be decoded.
  virtual std::optional<DecodedPicture> DecodeFile(const std::string& utf8_path) = 0;
};
