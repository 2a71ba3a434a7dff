#include "preview_command.h"

#include <chrono>
#include <optional>
#include <thread>

#include "input_file.h"
#include "preview_canvas.h"
#include "preview_drawer.h"

namespace {

constexpr int kPreviewFailed = 2;
// How often --watch reads the file. Reading the bytes, not asking for an inode's change, also
// sees the saves of editors that write a new file and rename it over the old one.
constexpr auto kWatchInterval = std::chrono::milliseconds(200);

constexpr char kPreviewUsage[] =
    "usage: shopfront-layout preview FILE --out DIR [--config REPLY.json] [--watch]\n"
    "  FILE is a layout document or a whole product reply. Every page is drawn at 96 and 144 dpi\n"
    "  into DIR, with index.html beside the pictures. The product, prices and orders are the demo\n"
    "  shop's sample unless --config gives a shop's product reply. --watch keeps running and\n"
    "  draws the changed scenes again whenever FILE is saved.\n";

struct PreviewArgs {
  std::string file;
  std::string out_dir;
  std::string config;
  bool watch = false;
};

bool ParseArgs(const std::vector<std::string>& args, PreviewArgs& parsed, std::ostream& err) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if ((arg == "--out" || arg == "--config") && i + 1 < args.size()) {
      (arg == "--out" ? parsed.out_dir : parsed.config) = args[++i];
    } else if (arg == "--watch") {
      parsed.watch = true;
    } else if (parsed.file.empty() && (arg.empty() || arg[0] != '-')) {
      parsed.file = arg;
    } else {
      err << "shopfront-layout: unexpected argument \"" << arg << "\"\n" << kPreviewUsage;
      return false;
    }
  }
  if (parsed.file.empty() || parsed.out_dir.empty()) {
    err << kPreviewUsage;
    return false;
  }
  return true;
}

// FILE's bytes once they differ from `drawn` and read the same twice in a row (an editor's save
// may truncate first and write after). A file missing for a moment, between an editor's
// delete and its rename, is waited out.
std::string NextSave(const std::string& file, const std::string& drawn) {
  std::optional<std::string> last;
  for (;;) {
    std::this_thread::sleep_for(kWatchInterval);
    std::string error;
    std::optional<std::string> now = ReadInputFile(file, error);
    if (now && *now != drawn && last == now) return *now;
    last = now;
  }
}

}  // namespace

int RunPreview(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  PreviewArgs parsed;
  if (!ParseArgs(args, parsed, err)) return kPreviewFailed;

  std::string error;
  std::optional<std::string> text = ReadInputFile(parsed.file, error);
  if (!text) {
    err << parsed.file << ": " << error << "\n";
    return kPreviewFailed;
  }
  PreviewRequest request{parsed.file, parsed.out_dir, parsed.config, std::nullopt};
  if (!parsed.config.empty()) {
    request.config = ReadInputFile(parsed.config, error);
    if (!request.config) {
      err << parsed.config << ": " << error << "\n";
      return kPreviewFailed;
    }
  }
  std::unique_ptr<PreviewCanvas> canvas = MakePreviewCanvas(error);
  if (!canvas) {
    err << "shopfront-layout: " << error << "\n";
    return kPreviewFailed;
  }
  PreviewDrawer drawer(*canvas);
  int status = drawer.Draw(request, *text, out, err);
  while (parsed.watch) {
    out << "watching " << parsed.file << " for saves\n" << std::flush;
    err << std::flush;
    *text = NextSave(parsed.file, *text);
    status = drawer.Draw(request, *text, out, err);
  }
  return status;
}
