#pragma once
// The image block: its resolved picture stretched over the block; the loading animation (or
// the vector spinner) for the spinner; the payment QR code for a "qrcode_image" block while
// the matrix is known.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "gfx/drawing_surface.h"
#include "gfx/frame_schedule.h"
#include "images/animation.h"
#include "render/block_box.h"
#include "render/resolved_block.h"

// The bitmap that a picture name resolves to (the image store's GetImage), or an invalid
// handle. Called on the user interface thread while the block is drawn. A lambda that holds
// one pointer or reference is stored by std::function without allocating.
using PictureLookup = std::function<BitmapHandle(const std::string& src)>;

// The frame of the loading animation for this moment (CurrentLoadingFrame); its bitmap is
// invalid when the animation cannot be had.
using LoadingFrameLookup = std::function<LoadingFrame()>;

// What an image block needs besides its own fields; the frame fills it once per frame.
struct ImageBlockInputs {
  PictureLookup picture;             // empty: no picture resolves
  LoadingFrameLookup loading_frame;  // empty: always the vector spinner
  BitmapHandle placeholder;          // the 64 x 64 grey picture; invalid: draw nothing instead
  int32_t qr_matrix_size = 0;        // the session's qr_matrix_size and qr_matrix
  std::string_view qr_matrix;
  uint32_t tick_ms = 0;  // the clock that turns the vector spinner
  // Told when the spinner or the loading animation will next look different; may be null.
  FrameSchedule* schedule = nullptr;
};

// 1. type "qrcode_image": nothing without a picture; the QR code when the matrix is valid.
// 2. the spinner: the loading frame when there is one, else the vector spinner; either asks
//    `schedule` for the frame at which it next changes.
// 3. Otherwise the picture by its name, or the placeholder when it has none, stretched to
//    (x, y, x + w, y + h) at opacity 1. `radius`, `bg` and the border fields do not apply.
void DrawImageBlock(DrawingSurface& surface, const ResolvedBlock& resolved, const ImageBlockInputs& inputs);

// The same with the block's geometry replaced by `box` (role and picture still come from the block).
void DrawImageBlockIn(DrawingSurface& surface, const ResolvedBlock& resolved, const BlockBox& box,
                      const ImageBlockInputs& inputs);
