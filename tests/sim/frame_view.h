#pragma once
// What a buyer sees in a whole frame, read back from the recording surface's commands: the
// payment code in the QR block (the order it belongs to, read from its modules or from the
// picture drawn there) and whether a veil lies over it, and the texts drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/recording_surface.h"
#include "images/picture_decoder.h"
#include "render/block_box.h"

struct ScreenCode {
  bool drawn = false;     // a code of the simulated shop is drawn in the QR block
  bool garbled = false;   // modules are drawn there that are no order's code
  bool veiled = false;    // the expiry or loading veil lies over it: nobody can scan it
  std::string order_no;   // the order the code belongs to
};

// The code in `qr_box` among `commands`: a matrix drawn as a white box with black runs, or a
// bitmap stretched over the box whose size names the order (QrPictures below); `placeholder`
// is the grey picture drawn in place of a missing one.
ScreenCode ReadScreenCode(const std::vector<DrawCommand>& commands, const BlockBox& qr_block,
                          const RecordingSurface& surface, BitmapHandle placeholder);

// Every text drawn.
std::vector<std::string> DrawnTexts(const std::vector<DrawCommand>& commands);

// The decoder of the simulated shop's QR pictures: the picture of order serial s decodes to a
// bitmap (s mod 2048 + 1) wide and (s / 2048 + 2) high, so that the bitmap drawn names its order.
class QrPictures final : public PictureDecoder {
 public:
  std::optional<DecodedPicture> Decode(std::string_view bytes) override;
  std::optional<DecodedPicture> DecodeFile(const std::string&) override { return std::nullopt; }
  static bool SerialOfSize(SizeF size, uint32_t* serial);
};
