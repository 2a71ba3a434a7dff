#pragma once
// Where the preview draws: the program's own Direct2D and DirectWrite drawing into a WIC bitmap,
// written as a PNG file. Only the Windows build has one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frame/render_context.h"
#include "session/session_state.h"

struct CanvasPicture {
  int32_t width = 0;  // pixels
  int32_t height = 0;
};

class PreviewCanvas {
 public:
  virtual ~PreviewCanvas() = default;
  // Makes a render context for the window's client area at `dpi`, lets `prepare` put `session`
  // and the context (its widget state, the order details it reads) in place (nothing is drawn
  // when it returns false), draws
  // one frame of the session at kPreviewNow with its dropdown lists where the program places
  // them, and writes the frame to the PNG file `path` (UTF-8). False with `error`.
  virtual bool DrawScene(SessionState& session, int32_t dpi,
                         const std::function<bool(RenderContext&)>& prepare, const std::string& path,
                         CanvasPicture& picture, std::string& error) = 0;
};

// The canvas of this build; null with the reason when it has none.
std::unique_ptr<PreviewCanvas> MakePreviewCanvas(std::string& error);
