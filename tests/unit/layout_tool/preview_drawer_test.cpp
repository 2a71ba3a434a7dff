// The preview drawn again into one folder, as --watch does after each save: only the pictures
// whose scene could have changed are drawn, each file is replaced whole, and the state script
// the open page polls names every picture's version.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "fakes/fake_popup_host.h"
#include "frame/compose_frame.h"
#include "gfx/recording_surface.h"
#include "input_file.h"
#include "layout_lint.h"
#include "preview_drawer.h"
#include "preview_scenes.h"

namespace {

// Draws each scene on a recording surface and writes the colours it filled as the "picture",
// so that a file changes when its scene's colours do. Keeps the names it was asked to draw.
class RecordingCanvas : public PreviewCanvas {
 public:
  std::vector<std::string> drawn;

  bool DrawScene(SessionState& session, int32_t dpi, const std::function<bool(RenderContext&)>& prepare,
                 const std::string& path, CanvasPicture& picture, std::string& error) override {
    RecordingSurface surface;
    FakePopupHost popups;
    RenderContext context;
    context.surface = &surface;
    context.popups = &popups;
    context.dpi = dpi;
    if (!prepare(context)) return false;
    ComposeFrame(context, session, kPreviewNow, PointF{-10000, -10000});
    std::ostringstream bytes;
    for (const DrawCommand& command : surface.commands()) {
      bytes << command.color.r << " " << command.color.g << " " << command.color.b << "\n";
    }
    std::ofstream(PathOfUtf8(path), std::ios::binary) << bytes.str();
    drawn.push_back(PathOfUtf8(path).stem().stem().string());  // without ".png.part"
    picture = CanvasPicture{884 * dpi / 96, 561 * dpi / 96};
    (void)error;
    return true;
  }
};

std::string ReadText(const std::filesystem::path& path) {
  std::string error;
  return ReadInputFile(Utf8OfPath(path), error).value_or("");
}

// The text with the first "bg" after `page`'s own member set to `colour`.
std::string WithPageColour(std::string text, const std::string& page, const std::string& colour) {
  const size_t at = text.find("\"bg\": \"#", text.find("\"" + page + "\": {"));
  return text.replace(at + 7, 7, colour);
}

// A picture's version in preview-state.js.
std::string VersionIn(const std::string& state, const std::string& file) {
  const size_t at = state.find("\"" + file + "\":\"");
  return at == std::string::npos ? "" : state.substr(at + file.size() + 4, 16);
}

std::vector<std::string> Starting(const std::vector<std::string>& names,
                                  const std::vector<std::string>& prefixes) {
  std::vector<std::string> found;
  for (const std::string& name : names) {
    for (const std::string& prefix : prefixes) {
      if (name.rfind(prefix, 0) == 0) found.push_back(name);
    }
  }
  return found;
}

TEST(PreviewDrawer, EachSaveDrawsOnlyTheScenesItCanChange) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "shopfront-preview-drawer-test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path layout = folder / "layout.json";
  const std::filesystem::path out = folder / "out";
  const std::string demo = ReadText(std::string(SHOPFRONT_SOURCE_DIR) + "/tools/demo-shop/layout.json");
  ASSERT_FALSE(demo.empty());

  RecordingCanvas canvas;
  PreviewDrawer drawer(canvas);
  const PreviewRequest request{Utf8OfPath(layout), Utf8OfPath(out), "", std::nullopt};
  std::string text = demo;
  auto draw = [&] {
    canvas.drawn.clear();
    std::ofstream(layout, std::ios::binary) << text;
    std::ostringstream log;
    EXPECT_EQ(drawer.Draw(request, text, log, log), 0) << log.str();
    return canvas.drawn;
  };

  const std::vector<std::string> all = draw();
  ASSERT_EQ(all.size(), 24u);  // 12 scenes at two resolutions
  const std::string first_state = ReadText(out / "preview-state.js");
  for (const std::string& name : all) {
    EXPECT_TRUE(std::filesystem::is_regular_file(out / (name + ".png"))) << name;
    EXPECT_FALSE(std::filesystem::exists(out / (name + ".png.part"))) << name;
    EXPECT_EQ(VersionIn(first_state, name + ".png").size(), 16u) << name;
  }

  const struct {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> redrawn;  // scene name prefixes
  } steps[] = {
      {"the same bytes again", [] {}, {}},
      {"a scan page colour", [&] { text = WithPageColour(text, "scan", "c02020"); }, {"scan-", "modal-"}},
      {"an order page colour", [&] { text = WithPageColour(text, "order", "20c020"); }, {"order-"}},
      {"a home page colour: every scene starts there",
       [&] { text = WithPageColour(text, "home", "2020c0"); },
       {"home", "scan-", "order-", "modal-"}},
      {"an editor's swap file beside the layout",
       [&] { std::ofstream(folder / ".layout.json.swp") << "x"; },
       {}},
      {"a picture beside the layout",
       [&] { std::ofstream(folder / "logo.png") << "png"; },
       {"home", "scan-", "order-", "modal-"}},
  };
  std::string state = first_state;
  for (const auto& step : steps) {
    step.change();
    const std::vector<std::string> drawn = draw();
    EXPECT_EQ(drawn, Starting(all, step.redrawn)) << step.what;
    // A scene whose colours changed has a new version; one not drawn keeps its version.
    const std::string now = ReadText(out / "preview-state.js");
    for (const std::string& name : all) {
      const bool was_drawn = std::find(drawn.begin(), drawn.end(), name) != drawn.end();
      if (!was_drawn) {
        EXPECT_EQ(VersionIn(now, name + ".png"), VersionIn(state, name + ".png")) << step.what << name;
      }
    }
    state = now;
  }
  EXPECT_NE(VersionIn(state, "scan-wechat-96dpi.png"), VersionIn(first_state, "scan-wechat-96dpi.png"));
  EXPECT_NE(VersionIn(state, "order-card-144dpi.png"), VersionIn(first_state, "order-card-144dpi.png"));
  EXPECT_NE(VersionIn(state, "home-96dpi.png"), VersionIn(first_state, "home-96dpi.png"));
  std::filesystem::remove_all(folder);
}

// A reply the program stops at (no layout) draws no scene, but the open page still learns why
// and what the lint finds.
TEST(PreviewDrawer, AReplyTheProgramStopsAtGivesAPageWithTheLintsFindings) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "shopfront-preview-stopping-test";
  std::filesystem::remove_all(folder);
  const std::filesystem::path out = folder / "out";
  RecordingCanvas canvas;
  PreviewDrawer drawer(canvas);
  const PreviewRequest request{Utf8OfPath(folder / "layout.json"), Utf8OfPath(out), "", std::nullopt};
  const std::string reply = "{\"code\": 0, \"data\": {\"product\": {}}}";
  std::ostringstream log;
  EXPECT_EQ(drawer.Draw(request, reply, log, log), 1) << log.str();
  EXPECT_NE(log.str().find("the program would stop at start-up"), std::string::npos) << log.str();
  EXPECT_TRUE(canvas.drawn.empty());

  const LintResult lint = LintText(reply);
  ASSERT_FALSE(lint.findings.empty());
  const std::string index = ReadText(out / "index.html");
  const size_t panel = index.find("<section id=\"findings\">");
  ASSERT_NE(panel, std::string::npos);
  size_t items = 0;
  for (size_t at = index.find("<li ", panel); at != std::string::npos; at = index.find("<li ", at + 1))
    ++items;
  EXPECT_EQ(items, lint.findings.size());
  EXPECT_NE(index.find("no &quot;exe_layout&quot; string", panel), std::string::npos) << index;
  EXPECT_NE(index.find("Nothing drawn: the program would stop at start-up"), std::string::npos);
  EXPECT_EQ(ReadText(out / "preview-state.js"), PreviewStateScript(lint, {}));
  std::filesystem::remove_all(folder);
}

}  // namespace
