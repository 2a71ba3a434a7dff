// Direct2D and DirectWrite exist only on Windows (and under Wine): the Linux build cannot draw.
#include "preview_canvas.h"

std::unique_ptr<PreviewCanvas> MakePreviewCanvas(std::string& error) {
  error = "preview draws with Direct2D and DirectWrite, so it is a verb of the Windows build "
          "(on Linux, `./run preview FILE` runs that build under Wine)";
  return nullptr;
}
