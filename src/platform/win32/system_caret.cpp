#include "platform/win32/system_caret.h"

#include <optional>

#include "access/caret_reading.h"
#include "access/reader_geometry.h"
#include "platform/win32/graphics_device.h"
#include "platform/win32/main_window.h"
#include "platform/win32/process_objects.h"
#include "purchase/ui_context.h"

namespace {

// The caret this thread made, so that it is made again only for a new size and moved only to
// a new place (each move tells magnifiers and readers that it moved).
struct MadeCaret {
  bool made = false;
  PixelRect at;
};

MadeCaret& Made() {
  static MadeCaret made;
  return made;
}

}  // namespace

void KeepSystemCaret(HWND window) {
  std::optional<RectF> caret;
  if (GetFocus() == window) caret = CaretNow(CurrentUi(AppSession()));
  if (!caret) {
    DropSystemCaret();
    return;
  }
  const PixelRect at = PixelsInView(*caret, PointF{}, WindowDpi());
  MadeCaret& made = Made();
  if (made.made && made.at == at) return;
  const int width = at.right - at.left;
  const int height = at.bottom - at.top;
  if (!made.made || width != made.at.right - made.at.left || height != made.at.bottom - made.at.top) {
    // Made hidden, and never shown.
    made.made = CreateCaret(window, nullptr, width, height) != FALSE;
    if (!made.made) return;
  }
  SetCaretPos(at.left, at.top);
  made.at = at;
}

void DropSystemCaret() {
  MadeCaret& made = Made();
  if (!made.made) return;
  DestroyCaret();
  made.made = false;
}
