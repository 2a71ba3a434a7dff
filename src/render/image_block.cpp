#include "render/image_block.h"

#include "render/qr_matrix.h"
#include "render/spinner.h"

void DrawImageBlock(DrawingSurface& surface, const ResolvedBlock& resolved, const ImageBlockInputs& inputs) {
  DrawImageBlockIn(surface, resolved, BoxOf(resolved.block), inputs);
}

void DrawImageBlockIn(DrawingSurface& surface, const ResolvedBlock& resolved, const BlockBox& box,
                      const ImageBlockInputs& inputs) {
  const BlockPicture& picture = resolved.picture;
  if (resolved.meaning.role == BlockRole::kQrCode) {
    if (picture.source == PictureSource::kNone) return;
    if (QrMatrixIsValid(inputs.qr_matrix_size, inputs.qr_matrix)) {
      DrawQrMatrix(surface, box, inputs.qr_matrix_size, inputs.qr_matrix);
      return;
    }
  }
  if (picture.source == PictureSource::kSpinner) {
    const LoadingFrame frame = inputs.loading_frame ? inputs.loading_frame() : LoadingFrame{};
    // Each turns in its own square: only that square is drawn again for it.
    if (frame.bitmap.valid()) {
      surface.DrawBitmap(frame.bitmap, RectOf(box), 1.0f);
      if (inputs.schedule)
        ScheduleChange(*inputs.schedule, frame.ends_at, Inflated(RectOf(box), kAntialiasMargin));
    } else {
      DrawVectorSpinner(surface, box, inputs.tick_ms);
      const RectF turning = SpinnerBounds(SpinnerGeometryOf(box, inputs.tick_ms));
      if (inputs.schedule) {
        ScheduleChange(*inputs.schedule, NextTickOnGrid(inputs.tick_ms, kSpinnerFrameMs),
                       Inflated(turning, kAntialiasMargin));
      }
    }
    return;
  }
  BitmapHandle bitmap = inputs.picture ? inputs.picture(picture.name) : BitmapHandle{};
  if (!bitmap.valid()) bitmap = inputs.placeholder;
  if (bitmap.valid()) surface.DrawBitmap(bitmap, RectOf(box), 1.0f);
}
