#pragma once
// Still pictures through the Windows Imaging Component: frame 0 of anything WIC reads (PNG,
// JPEG, BMP, GIF, ...) converted to 32-bit premultiplied BGRA. Used on the user interface
// thread, whose COM apartment is already initialised.

#include <optional>
#include <string>
#include <string_view>

#include "images/picture_decoder.h"

struct IWICImagingFactory;

// The imaging factory: WIC 2 when the system has it, else WIC 1 (Windows 7 without its platform
// update). Null when neither can be made; `failure`, when given, then receives the HRESULT.
IWICImagingFactory* CreateWicFactory(long* failure);

class WicDecoder final : public PictureDecoder {
 public:
  // Keeps its own reference to the factory (a null factory decodes nothing).
  explicit WicDecoder(IWICImagingFactory* factory);
  ~WicDecoder() override;
  WicDecoder(const WicDecoder&) = delete;
  WicDecoder& operator=(const WicDecoder&) = delete;

  // Decodes straight from the caller's bytes, without a copy.
  std::optional<DecodedPicture> Decode(std::string_view bytes) override;
  // The path is converted from UTF-8 to UTF-16; invalid UTF-8 gives nothing.
  std::optional<DecodedPicture> DecodeFile(const std::string& utf8_path) override;

 private:
  IWICImagingFactory* factory_ = nullptr;
};
