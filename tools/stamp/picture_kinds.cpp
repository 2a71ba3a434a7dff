/*
 * Tells picture formats apart by their leading bytes and splits an ICO file into its images. The
 * format checks share one bounds-checked prefix comparison, and a bit mask of kinds selects which
 * of them may accept a file. The ICO reader checks the header, then the directory, then each
 * image's place and content, and uses the PNG check on the images too.
 */
#include "picture_kinds.h"

#include <cstring>

namespace {

// The size test comes first, so a file shorter than the prefix gives false and memcmp never reads
// past its end.
bool StartsWith(const Bytes& bytes, const char* prefix, size_t length, size_t at = 0) {
  return bytes.size() >= at + length && std::memcmp(bytes.data() + at, prefix, length) == 0;
}

constexpr uint32_t kBitmapInfoHeaderSize = 40;
constexpr uint8_t kWebpAnimationFlag = 0x02;
// Far more sizes than any icon has; keeps the icon ids of a group within reach.
constexpr uint16_t kMaxIcoImages = 256;

}  // namespace

bool IsPng(const Bytes& bytes) { return StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8); }

bool IsJpeg(const Bytes& bytes) { return StartsWith(bytes, "\xFF\xD8\xFF", 3); }

// The flags byte is at offset 20: 12 bytes of RIFF header, then the chunk's name and size at 4
// bytes each. A still WebP gives false.
bool IsAnimatedWebp(const Bytes& bytes) {
  // "RIFF" size "WEBP", then the first chunk must be the extended header "VP8X" whose
  // flags byte carries the animation bit.
  return StartsWith(bytes, "RIFF", 4) && StartsWith(bytes, "WEBP", 4, 8) &&
         StartsWith(bytes, "VP8X", 4, 12) && bytes.size() > 20 && (bytes[20] & kWebpAnimationFlag) != 0;
}

bool IsPictureOfKind(const Bytes& bytes, unsigned kinds) {
  return ((kinds & kPng) && IsPng(bytes)) || ((kinds & kJpeg) && IsJpeg(bytes)) ||
         ((kinds & kAnimatedWebp) && IsAnimatedWebp(bytes));
}

std::string KindNames(unsigned kinds) {
  std::string names;
  for (auto [bit, name] :
       {std::pair{kPng, "PNG"}, std::pair{kJpeg, "JPEG"}, std::pair{kAnimatedWebp, "animated WebP"}}) {
    if ((kinds & bit) == 0) continue;
    if (!names.empty()) names += " or ";
    names += name;
  }
  return names;
}

std::optional<std::vector<IcoImage>> ReadIcoFile(const Bytes& bytes, std::string& error) {
  if (bytes.size() < 6 || ReadU16(bytes.data(), 0) != 0 || ReadU16(bytes.data(), 2) != 1) {
    error = "not an ICO file";
    return std::nullopt;
  }
  const uint16_t count = ReadU16(bytes.data(), 4);
  // The directory must be there in full before the loop reads it: two images need 6 + 2 * 16 = 38
  // bytes.
  if (count == 0 || count > kMaxIcoImages || bytes.size() < 6 + size_t{count} * 16) {
    error = count == 0              ? "ICO file holds no images"
            : count > kMaxIcoImages ? "ICO file holds more than " + std::to_string(kMaxIcoImages) + " images"
                                    : "ICO file is truncated";
    return std::nullopt;
  }
  std::vector<IcoImage> images;
  // One bad image refuses the whole file, so a caller never gets a partial list.
  for (uint16_t i = 0; i < count; ++i) {
    const size_t e = 6 + size_t{i} * 16;
    IcoImage image;
    image.width = bytes[e];
    image.height = bytes[e + 1];
    image.color_count = bytes[e + 2];
    image.planes = ReadU16(bytes.data(), e + 4);
    image.bit_count = ReadU16(bytes.data(), e + 6);
    const uint32_t size = ReadU32(bytes.data(), e + 8);
    const uint32_t offset = ReadU32(bytes.data(), e + 12);
    const std::string which = "ICO image " + std::to_string(i + 1);
    // Subtracting after the offset check avoids the wrap that offset + size could have in 32 bits:
    // in a 100-byte file, offset 90 and size 20 fail because 20 > 10.
    if (size == 0 || offset > bytes.size() || size > bytes.size() - offset) {
      error = which + " lies outside the file";
      return std::nullopt;
    }
    image.data.assign(bytes.begin() + offset, bytes.begin() + offset + size);
    // The size is tested before the header field is read, as an image may be shorter than four
    // bytes.
    if (!IsPng(image.data) &&
        !(size >= kBitmapInfoHeaderSize && ReadU32(image.data.data(), 0) == kBitmapInfoHeaderSize)) {
      error = which + " is neither a PNG nor a bitmap";
      return std::nullopt;
    }
    images.push_back(std::move(image));
  }
  return images;
}
