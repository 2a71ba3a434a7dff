#pragma once
// The dropdown's list window as the core sees it: one small top-level popup per dropdown id,
// owned by the main window, always on top and never activated, so that the list can reach
// beyond the main window. The core places, shapes and draws it once per main-window frame; the
// popup's own mouse messages come back to the core as calls of ui/dropdown.h (PopupMouseMove,
// PopupMouseLeave, PopupRelease) and of AddWheel. One Win32 implementation, one test double.

#include <cstdint>
#include <string>

#include "gfx/drawing_surface.h"

// Where the popup goes, in DIPs: the top-left corner in the main window's client area, the
// size, and the corner radius of its window region (below 1: rectangular). `dpi` turns DIPs
// into pixels (0 counts as 96); the popup keeps it for its surface and its mouse positions.
struct PopupPlacement {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t radius = 0;
  int32_t dpi = 96;
};

struct PopupPointer {
  int32_t x = 0;  // the cursor in the popup's client area, DIPs (may lie outside it)
  int32_t y = 0;
  bool button_down = false;  // the left button is down right now
};

enum class PopupWindowState {
  kFailed,    // the window cannot be made; try again next frame
  kExisting,  // the window of an earlier frame is still there
  kCreated,   // made just now (first opening, or the old window was gone)
};

class PopupHost {
 public:
  virtual ~PopupHost() = default;

  // Makes sure the popup window of `id` exists.
  virtual PopupWindowState EnsurePopup(const std::string& id) = 0;
  // Moves and sizes the popup, keeps it topmost, shows it without activating it and shapes
  // it. Only for a popup that exists.
  virtual void PlacePopup(const std::string& id, const PopupPlacement& placement) = 0;
  // The cursor relative to the popup, with the dpi of the last placement.
  virtual PopupPointer Pointer(const std::string& id) = 0;
  // Begins drawing on the popup's own surface, made for `width` x `height` DIPs (made again
  // when that size changes). Null when no surface can be made: nothing is drawn this frame.
  // A non-null surface is valid until the matching EndDraw.
  virtual DrawingSurface* BeginDraw(const std::string& id, int32_t width, int32_t height) = 0;
  // Ends the drawing begun by BeginDraw; a lost device is dropped and made again next frame.
  virtual void EndDraw(const std::string& id) = 0;
  // Hides the popup when it exists and is shown; otherwise nothing.
  virtual void HidePopup(const std::string& id) = 0;
};
