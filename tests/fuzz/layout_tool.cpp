// shopfront-layout: any file an operator hands it. The lint reads it as a layout or as a
// product reply, with every finding placed and printed both ways; the preview puts it into the
// sample reply (or takes it as the reply), sets every scene up through the program's steps and
// draws each one, without a Direct2D canvas, on a recording surface.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/compose_frame.h"
#include "gfx/recording_surface.h"
#include "layout_lint.h"
#include "preview_command.h"
#include "preview_scenes.h"

namespace {

void Preview(std::string_view text, bool is_reply) {
  static const PreviewSample sample = [] {
    PreviewSample read;
    std::string error;
    if (!ReadPreviewSample(DemoShopSample(), read, error)) __builtin_trap();
    return read;
  }();
  std::string reply;
  std::string error;
  if (is_reply) {
    reply = std::string(text);
  } else if (!ReplyWithLayout(sample.product_reply, text, reply, error)) {
    __builtin_trap();  // the sample is a product reply: any layout text goes into it
  }
  SessionState loaded;
  if (!LoadPreviewProduct(reply, loaded, error)) return;
  for (const PreviewScene& scene : PreviewScenes(loaded)) {
    SessionState session;
    ShopContext shop;
    RecordingSurface surface;
    RenderContext context;
    context.surface = &surface;
    context.order_info = &shop.order_info;
    if (!SetUpScene(sample, reply, scene, session, shop, context.widgets, error)) continue;
    ComposeFrame(context, session, kPreviewNow, PointF{-10000, -10000});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const LintResult result = LintText(text);
  for (const LintFinding& finding : result.findings) {
    if (finding.line == 0 || finding.column == 0) __builtin_trap();
    (void)FormatFinding("f", finding);
  }
  (void)FindingsAsJson("f", result);
  Preview(text, result.is_reply);
  return 0;
}
