#include "preview_drawer.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "base/json.h"
#include "base/utf8_path.h"
#include "content_hash.h"
#include "input_file.h"
#include "layout_lint.h"
#include "preview_command.h"
#include "preview_scenes.h"
#include "shop/product_config_reader.h"

namespace {

constexpr int kPreviewDrawn = 0;
constexpr int kPreviewIncomplete = 1;
constexpr int kPreviewFailed = 2;
constexpr int32_t kPreviewDpis[] = {96, 144};
constexpr char kPartSuffix[] = ".part";

// The layout text of a product reply, as the program finds it.
std::string LayoutTextOfReply(const std::string& reply) {
  JsonDoc root = ParseJson(reply);
  const char* text = FindLayoutText(JsonMember(root.get(), "data"));
  return text ? text : "";
}

// Written beside and renamed over `path`, so that a reader sees the old file or the new one.
bool WriteByRename(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path part = path;
  part += kPartSuffix;
  {
    std::ofstream file(part, std::ios::binary | std::ios::trunc);
    file << bytes;
    file.close();
    if (file.fail()) return false;
  }
  std::error_code code;
  std::filesystem::rename(part, path, code);
  return !code;
}

// What the scenes of `page` are drawn from: the product reply with the pages of the layout
// that they never show left out. Every scene starts on the home page (the buyer's phone is
// typed into its inputs), so only the scan and order pages leave each other out. A layout
// that is not a JSON object is taken whole.
std::string PageInput(const std::string& product_reply, const std::string& layout_text, Page page) {
  JsonDoc layout = ParseJson(layout_text);
  if (!cJSON_IsObject(layout.get())) return product_reply;
  const bool keep_scan = page == Page::kScan;
  const bool keep_order = page == Page::kOrder;
  for (cJSON* member = layout->child; member != nullptr;) {
    cJSON* next = member->next;
    const bool named = member->string != nullptr;
    if ((!keep_scan && named && SameNameIgnoringCase(member->string, "scan")) ||
        (!keep_order && named && SameNameIgnoringCase(member->string, "order"))) {
      cJSON_Delete(cJSON_DetachItemViaPointer(layout.get(), member));
    }
    member = next;
  }
  char* printed = cJSON_PrintUnformatted(layout.get());
  if (printed == nullptr) return product_reply;
  const std::string pruned = printed;
  cJSON_free(printed);
  std::string reply;
  std::string error;
  return ReplyWithLayout(product_reply, pruned, reply, error) ? reply : product_reply;
}

bool IsPictureName(const std::filesystem::path& name) {
  std::string extension = Utf8OfPath(name.extension());
  for (char& c : extension) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (const char* picture : {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".webp", ".ico"}) {
    if (extension == picture) return true;
  }
  return false;
}

// The pictures beside the layout, which it may name: name, size and time of each. Other files
// there (an editor's swap file, a log) change without changing a scene.
std::string PicturesSignature(const std::filesystem::path& folder) {
  std::string signature;
  std::error_code code;
  for (const auto& item : std::filesystem::directory_iterator(folder, code)) {
    if (!item.is_regular_file(code) || !IsPictureName(item.path().filename())) continue;
    signature += Utf8OfPath(item.path().filename()) + " " + std::to_string(item.file_size(code)) + " " +
                 std::to_string(item.last_write_time(code).time_since_epoch().count()) + "\n";
  }
  return signature;
}

}  // namespace

int PreviewDrawer::Draw(const PreviewRequest& request, const std::string& text, std::ostream& out,
                        std::ostream& err) {
  std::string error;
  PreviewSample sample;
  if (!ReadPreviewSample(DemoShopSample(), sample, error)) {
    err << "shopfront-layout: the built-in sample is broken: " << error << "\n";
    return kPreviewFailed;
  }
  const LintResult lint = LintText(text);
  const std::string layout_text = lint.is_reply ? LayoutTextOfReply(text) : text;

  // The product reply the program would load: FILE itself when it is one and no other is
  // given; otherwise the given (or sample) reply carrying FILE's layout.
  std::string product_reply;
  if (lint.is_reply && !request.config) {
    product_reply = text;
  } else if (!ReplyWithLayout(request.config.value_or(sample.product_reply), layout_text, product_reply,
                              error)) {
    err << (request.config ? request.config_name : std::string("the sample")) << ": " << error << "\n";
    return kPreviewFailed;
  }

  const std::filesystem::path dir = PathOfUtf8(request.out_dir);
  std::error_code code;
  std::filesystem::create_directories(dir, code);
  if (!std::filesystem::is_directory(dir, code)) {
    err << request.out_dir << ": cannot be made a directory\n";
    return kPreviewFailed;
  }

  std::vector<PreviewEntry> entries;
  std::string failure;
  int status = kPreviewDrawn;
  SessionState loaded;
  if (!LoadPreviewProduct(product_reply, loaded, error)) {
    failure = "the program would stop at start-up: " + error;
    err << request.file << ": " << failure << "\n";
    status = kPreviewIncomplete;
  }

  // The program looks for a layout's relative picture names in its own folder; the preview
  // looks beside the layout file, where an operator keeps the pictures that go with it.
  const std::filesystem::path layout_path = std::filesystem::absolute(PathOfUtf8(request.file), code);
  const std::string picture_folder = Utf8OfPath(layout_path.parent_path());
  const std::string beside = PicturesSignature(layout_path.parent_path());
  std::map<Page, std::string> page_inputs;

  for (const PreviewScene& scene : failure.empty() ? PreviewScenes(loaded) : std::vector<PreviewScene>{}) {
    PreviewEntry& entry = entries.emplace_back();
    entry.scene = scene;
    if (!page_inputs.count(scene.page))
      page_inputs[scene.page] = PageInput(product_reply, layout_text, scene.page);
    for (int32_t dpi : kPreviewDpis) {
      const std::string file = scene.name + "-" + std::to_string(dpi) + "dpi.png";
      const std::string input = ContentHash(page_inputs[scene.page] + "\n" + scene.name + "\n" +
                                            std::to_string(dpi) + "\n" + beside);
      const auto before = drawn_.find(file);
      if (before != drawn_.end() && before->second.input == input &&
          std::filesystem::is_regular_file(dir / file, code)) {
        entry.pictures.push_back(before->second.picture);
        continue;
      }
      const auto start = std::chrono::steady_clock::now();
      SessionState session;
      ShopContext shop;
      CanvasPicture picture;
      std::filesystem::path part = dir / file;
      part += kPartSuffix;
      const bool drawn = canvas_.DrawScene(
          session, dpi,
          [&](RenderContext& context) {
            context.order_info = &shop.order_info;
            context.services.program_folder = picture_folder;
            return SetUpScene(sample, product_reply, scene, session, shop, context.widgets, error);
          },
          Utf8OfPath(part), picture, error);
      std::optional<std::string> bytes;
      if (drawn) bytes = ReadInputFile(Utf8OfPath(part), error);
      if (bytes) {
        std::filesystem::rename(part, dir / file, code);
        if (code) error = Utf8OfPath(dir / file) + ": cannot be written";
      }
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (!bytes || code) {
        std::filesystem::remove(part, code);
        entry.error = error;
        err << scene.name << ": not drawn: " << error << "\n";
        status = kPreviewIncomplete;
        drawn_.erase(file);
        break;
      }
      entry.pictures.push_back(
          PreviewPicture{dpi, file, picture.width, picture.height, ms, ContentHash(*bytes)});
      drawn_[file] = Drawn{input, entry.pictures.back()};
      out << Utf8OfPath(dir / file) << "  " << picture.width << "x" << picture.height << "  "
          << static_cast<long>(ms + 0.5) << " ms\n";
    }
  }
  // The index first: a page that sees the new state and loads itself again finds it there.
  const std::filesystem::path index = dir / "index.html";
  const std::filesystem::path state = dir / "preview-state.js";
  if (!WriteByRename(index, PreviewIndexHtml(request.file, lint, entries, failure)) ||
      !WriteByRename(state, PreviewStateScript(lint, entries))) {
    err << Utf8OfPath(dir) << ": index.html or preview-state.js cannot be written\n";
    return kPreviewFailed;
  }
  out << Utf8OfPath(index) << "  " << lint.errors << " errors, " << lint.warnings << " warnings\n";
  return status;
}
