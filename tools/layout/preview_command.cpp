#include "preview_command.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "base/json.h"
#include "base/utf8_path.h"
#include "input_file.h"
#include "layout_cli.h"
#include "layout_lint.h"
#include "preview_canvas.h"
#include "preview_index.h"
#include "preview_scenes.h"
#include "shop/product_config_reader.h"

namespace {

constexpr int kPreviewDrawn = 0;
constexpr int kPreviewIncomplete = 1;
constexpr int kPreviewFailed = 2;
constexpr int32_t kPreviewDpis[] = {96, 144};

constexpr char kPreviewUsage[] =
    "usage: shopfront-layout preview FILE --out DIR [--config REPLY.json]\n"
    "  FILE is a layout document or a whole product reply. Every page is drawn at 96 and 144 dpi\n"
    "  into DIR, with index.html beside the pictures. The product, prices and orders are the demo\n"
    "  shop's sample unless --config gives a shop's product reply.\n";

struct PreviewArgs {
  std::string file;
  std::string out_dir;
  std::string config;
};

bool ParseArgs(const std::vector<std::string>& args, PreviewArgs& parsed, std::ostream& err) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if ((arg == "--out" || arg == "--config") && i + 1 < args.size()) {
      (arg == "--out" ? parsed.out_dir : parsed.config) = args[++i];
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

// The layout text of a product reply, as the program finds it.
std::string LayoutTextOfReply(const std::string& reply) {
  JsonDoc root = ParseJson(reply);
  const char* text = FindLayoutText(JsonMember(root.get(), "data"));
  return text ? text : "";
}

bool WriteTextFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  return !file.fail();
}

}  // namespace

int RunPreview(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  PreviewArgs parsed;
  if (!ParseArgs(args, parsed, err)) return kPreviewFailed;

  std::string error;
  const std::optional<std::string> text = ReadInputFile(parsed.file, error);
  if (!text) {
    err << parsed.file << ": " << error << "\n";
    return kPreviewFailed;
  }
  PreviewSample sample;
  if (!ReadPreviewSample(DemoShopSample(), sample, error)) {
    err << "shopfront-layout: the built-in sample is broken: " << error << "\n";
    return kPreviewFailed;
  }
  const LintResult lint = LintText(*text);

  // The product reply the program would load: FILE itself when it is one and no other is
  // given; otherwise the given (or sample) reply carrying FILE's layout.
  std::string product_reply;
  if (lint.is_reply && parsed.config.empty()) {
    product_reply = *text;
  } else {
    std::string config_reply = sample.product_reply;
    if (!parsed.config.empty()) {
      const std::optional<std::string> given = ReadInputFile(parsed.config, error);
      if (!given) {
        err << parsed.config << ": " << error << "\n";
        return kPreviewFailed;
      }
      config_reply = *given;
    }
    const std::string layout_text = lint.is_reply ? LayoutTextOfReply(*text) : *text;
    if (!ReplyWithLayout(config_reply, layout_text, product_reply, error)) {
      err << (parsed.config.empty() ? std::string("the sample") : parsed.config) << ": " << error << "\n";
      return kPreviewFailed;
    }
  }

  SessionState loaded;
  if (!LoadPreviewProduct(product_reply, loaded, error)) {
    err << parsed.file << ": the program would stop at start-up: " << error << "\n";
    return kPreviewIncomplete;
  }
  std::unique_ptr<PreviewCanvas> canvas = MakePreviewCanvas(error);
  if (!canvas) {
    err << "shopfront-layout: " << error << "\n";
    return kPreviewFailed;
  }
  const std::filesystem::path dir = PathOfUtf8(parsed.out_dir);
  std::error_code code;
  std::filesystem::create_directories(dir, code);
  if (!std::filesystem::is_directory(dir, code)) {
    err << parsed.out_dir << ": cannot be made a directory\n";
    return kPreviewFailed;
  }

  // The program looks for a layout's relative picture names in its own folder; the preview
  // looks beside the layout file, where an operator keeps the pictures that go with it.
  const std::string picture_folder = Utf8OfPath(std::filesystem::absolute(PathOfUtf8(parsed.file), code).parent_path());

  std::vector<PreviewEntry> entries;
  int status = kPreviewDrawn;
  for (const PreviewScene& scene : PreviewScenes(loaded)) {
    PreviewEntry& entry = entries.emplace_back();
    entry.scene = scene;
    for (int32_t dpi : kPreviewDpis) {
      const std::string file = scene.name + "-" + std::to_string(dpi) + "dpi.png";
      const auto start = std::chrono::steady_clock::now();
      SessionState session;
      ShopContext shop;
      CanvasPicture picture;
      const bool drawn = canvas->DrawScene(
          session, dpi,
          [&](RenderContext& context) {
            context.order_info = &shop.order_info;
            context.services.program_folder = picture_folder;
            return SetUpScene(sample, product_reply, scene, session, shop, context.widgets, error);
          },
          Utf8OfPath(dir / file), picture, error);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (!drawn) {
        entry.error = error;
        err << scene.name << ": not drawn: " << error << "\n";
        status = kPreviewIncomplete;
        break;
      }
      entry.pictures.push_back(PreviewPicture{dpi, file, picture.width, picture.height, ms});
      out << Utf8OfPath(dir / file) << "  " << picture.width << "x" << picture.height << "  "
          << static_cast<long>(ms + 0.5) << " ms\n";
    }
  }
  const std::filesystem::path index = dir / "index.html";
  if (!WriteTextFile(index, PreviewIndexHtml(parsed.file, lint, entries))) {
    err << Utf8OfPath(index) << ": cannot be written\n";
    return kPreviewFailed;
  }
  out << Utf8OfPath(index) << "  " << lint.errors << " errors, " << lint.warnings << " warnings\n";
  return status;
}
