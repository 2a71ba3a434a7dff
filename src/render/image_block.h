#pragma once
// The image block: the picture its `src` names stretched over the block; the loading
// animation (or the vector spinner) for "__spinner__"; the payment QR code for a
// "qrcode_image" block while the matrix is known.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "gfx/drawing_surface.h"
#include "gfx/frame_schedule.h"
#include "images/animation.h"
#include "layout/layout_block.h"
#include "render/block_box.h"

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

// 1. type "qrcode_image": nothing when `src` is empty; the QR code when the matrix is valid.
// 2. src "__spinner__": the loading frame when there is one, else the vector spinner; either
//    asks `schedule` for the frame at which it next changes.
// 3. Otherwise the picture of `src`, or the placeholder when it has none, stretched to
//    (x, y, x + w, y + h) at opacity 1. `radius`, `bg` and the border fields do not apply.
void DrawImageBlock(DrawingSurface& surface, const LayoutBlock& block, const ImageBlockInputs& inputs);

// The same with the block's geometry replaced by `box` (type and src still come from the block).
void DrawImageBlockIn(DrawingSurface& surface, const LayoutBlock& block, const BlockBox& box,
                      const ImageBlockInputs& inputs);
