#include "render/image_block.h"

#include "render/qr_matrix.h"
#include "render/spinner.h"

void DrawImageBlock(DrawingSurface& surface, const LayoutBlock& block, const ImageBlockInputs& inputs) {
  DrawImageBlockIn(surface, block, BoxOf(block), inputs);
}

void DrawImageBlockIn(DrawingSurface& surface, const LayoutBlock& block, const BlockBox& box,
                      const ImageBlockInputs& inputs) {
  if (block.type == "qrcode_image") {
    if (block.src.empty()) return;
    if (QrMatrixIsValid(inputs.qr_matrix_size, inputs.qr_matrix)) {
      DrawQrMatrix(surface, box, inputs.qr_matrix_size, inputs.qr_matrix);
      return;
    }
  }
  if (block.src == "__spinner__") {
    const LoadingFrame frame = inputs.loading_frame ? inputs.loading_frame() : LoadingFrame{};
    if (frame.bitmap.valid()) {
      surface.DrawBitmap(frame.bitmap, RectOf(box), 1.0f);
      if (inputs.schedule) WantFrameAt(*inputs.schedule, frame.ends_at);
    } else {
      DrawVectorSpinner(surface, box, inputs.tick_ms);
      if (inputs.schedule) WantFrameAt(*inputs.schedule, inputs.tick_ms + kAnimationFrameMs);
    }
    return;
  }
  BitmapHandle bitmap = inputs.picture ? inputs.picture(block.src) : BitmapHandle{};
  if (!bitmap.valid()) bitmap = inputs.placeholder;
  if (bitmap.valid()) surface.DrawBitmap(bitmap, RectOf(box), 1.0f);
}
