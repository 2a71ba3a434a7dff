// shopfront-layout preview, the portable part: the scenes of a layout and the states the
// program's own steps put them in from the demo shop's sample, the layout put into a reply,
// and the index that lists each page's findings and outlines the blocks they name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "base/json.h"
#include "fakes/fake_popup_host.h"
#include "frame/compose_frame.h"
#include "gfx/recording_surface.h"
#include "layout_cli.h"
#include "layout_lint.h"
#include "layout_tool/demo_sample.h"
#include "preview_command.h"
#include "preview_index.h"
#include "preview_scenes.h"
#include "shop/product_config_reader.h"
#include "widgets/dropdown.h"

namespace {

// An empty result stands for a reply in which no layout was found. The text is copied into the
// returned string before `root` goes out of scope and releases the parsed document.
std::string LayoutOf(const std::string& reply) {
  JsonDoc root = ParseJson(reply);
  const char* text = FindLayoutText(JsonMember(root.get(), "data"));
  return text ? text : "";
}

// The sample's reply with `layout` as its layout.
std::string ReplyWith(const std::string& layout) {
  std::string reply;
  std::string error;
  // EXPECT and not ASSERT, because GoogleTest's fatal macros leave the function without a value
  // and so cannot be used in a helper that returns a string. After a failure the test goes on with
  // whatever `reply` holds.
  EXPECT_TRUE(ReplyWithLayout(DemoSample().product_reply, layout, reply, error)) << error;
  return reply;
}

std::vector<std::string> NamesOf(const std::vector<PreviewScene>& scenes) {
  std::vector<std::string> names;
  for (const PreviewScene& scene : scenes) names.push_back(scene.name);
  return names;
}

std::vector<PreviewScene> ScenesOf(const std::string& reply) {
  SessionState loaded;
  std::string error;
  // The scenes are derived from the loaded session and not from the reply text, so the load has to
  // come first. If it fails, the failure is recorded and the scenes come from whatever the load
  // left behind.
  EXPECT_TRUE(LoadPreviewProduct(reply, loaded, error)) << error;
  return PreviewScenes(loaded);
}

// The reference points into `scenes`, so callers keep the vector in a variable of their own. An
// unknown name is recorded as a failure and the first scene is returned instead, which needs a
// vector that is not empty.
const PreviewScene& Named(const std::vector<PreviewScene>& scenes, const std::string& name) {
  for (const PreviewScene& scene : scenes) {
    if (scene.name == name) return scene;
  }
  ADD_FAILURE() << "no scene " << name;
  return scenes.front();
}

// One frame of the scene, as the canvas draws it, on a recording surface.
struct DrawnScene {
  SessionState session;
  ShopContext shop;
  RecordingSurface surface;
  FakePopupHost popups;
  RenderContext context;
  bool set_up = false;
  std::string error;

  DrawnScene(const std::string& reply, const PreviewScene& scene) {
    // The context points at members of this same object. They are declared before `context` and so
    // outlive it, but a copied DrawnScene would still point at the surface, popups and order info
    // of the one it was copied from.
    context.surface = &surface;
    context.popups = &popups;
    context.order_info = &shop.order_info;
    set_up = SetUpScene(DemoSample(), reply, scene, session, shop, context.widgets, error);
    // Nothing is drawn after a failed setup, so the surface stays empty and `error` holds the
    // reason; tests check `set_up` before they look at the drawing. The fixed time makes the frame
    // repeatable, and the point lies far from where the layout's blocks are.
    if (set_up) ComposeFrame(context, session, kPreviewNow, PointF{-10000, -10000});
  }

  // Looks for `part` inside single text commands, so a text split over two commands is not found.
  // A short part also matches inside a longer text: "1380013" is found in "13800138000". An empty
  // part matches the first text drawn.
  bool DrewText(const std::string& part) const {
    for (const DrawCommand& command : surface.CommandsOfKind(DrawKind::kText)) {
      if (command.text.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

// A missing member and one that is not a string both give an empty string, just as an empty value
// does. Comparing two such results proves little unless one of them is known to hold text.
std::string Field(const std::string& reply, const char* path_a, const char* path_b, const char* name) {
  JsonDoc root = ParseJson(reply);
  const cJSON* value = JsonMember(JsonMember(JsonMember(root.get(), path_a), path_b), name);
  return cJSON_IsString(value) ? value->valuestring : "";
}

TEST(PreviewSample, TheDemoShopSampleHasEveryReply) {
  const PreviewSample& sample = DemoSample();
  EXPECT_EQ(sample.phone, "13800138000");
  EXPECT_EQ(sample.created.size(), 2u);
  EXPECT_FALSE(LayoutOf(sample.product_reply).empty());
  // These checks give later comparisons their meaning: the order scenes look for the card content
  // among the drawn texts, and an empty search text would be found in any of them.
  EXPECT_FALSE(Field(sample.card_order, "data", "order", "card_content").empty());
  EXPECT_FALSE(Field(sample.download_order, "data", "order", "pay_link").empty());
}

TEST(PreviewSample, AMissingPartIsNamed) {
  // The first row has the wrong outer type; each later row leaves out one part. The expected text
  // is a fragment of the message, with the quotation marks around the key where one is named.
  const struct {
    const char* json;
    const char* error;
  } cases[] = {
      {"[]", "not a JSON object"},
      {R"({"product": "{}", "order_info": {"card": "", "download": ""}, "create_order": {"wechat": ""}})", "\"phone\""},
      {R"({"phone": "1", "product": "{}", "order_info": {"card": ""}, "create_order": {"wechat": ""}})", "\"download\""},
      {R"({"phone": "1", "product": "{}", "order_info": {"card": "", "download": ""}, "create_order": {}})",
       "no create_order"},
  };
  for (const auto& c : cases) {
    PreviewSample sample;
    std::string error;
    EXPECT_FALSE(ReadPreviewSample(c.json, sample, error)) << c.json;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(PreviewReply, TheLayoutGoesWhereTheProgramLooks) {
  // The rows fix the order of choice. A layout in the product wins over one beside it, and one
  // found in `data` alone is replaced there. With no layout yet, it goes into the product if there
  // is one, otherwise into `data`. A key that differs in case still counts as the product's
  // layout.
  const struct {
    const char* reply;
    const char* holder;  // the object whose "exe_layout" must hold the new layout
  } cases[] = {
      {R"({"data": {"product": {"exe_layout": "old"}, "exe_layout": "beside"}})", "product"},
      {R"({"data": {"product": {"name": "x"}, "exe_layout": "beside"}})", "data"},
      {R"({"data": {"product": {"name": "x"}}})", "product"},
      {R"({"data": {"product": {"EXE_LAYOUT": "old"}}})", "product"},
      {R"({"data": {}})", "data"},
  };
  for (const auto& c : cases) {
    std::string out;
    std::string error;
    ASSERT_TRUE(ReplyWithLayout(c.reply, "{\"home\": {}}", out, error)) << c.reply;
    // Reading the layout back shows that the new text is the one found. The holder check further
    // down shows where it was put, which alone would not do: in the first row the product already
    // had a string under that key.
    EXPECT_EQ(LayoutOf(out), "{\"home\": {}}") << c.reply << " -> " << out;
    JsonDoc root = ParseJson(out);
    const cJSON* data = JsonMember(root.get(), "data");
    const cJSON* holder = std::string(c.holder) == "data" ? data : JsonMember(data, "product");
    EXPECT_TRUE(cJSON_IsString(JsonMember(holder, "exe_layout"))) << out;
  }
  std::string out;
  std::string error;
  // A bare layout without a surrounding `data` object is refused, as is text that is not JSON.
  EXPECT_FALSE(ReplyWithLayout("{\"home\": {\"blocks\": []}}", "{}", out, error));
  EXPECT_FALSE(ReplyWithLayout("not json", "{}", out, error));
}

TEST(PreviewScenes, TheDemoLayoutHasEveryPageAndState) {
  // The whole list is compared, so the order of the scenes counts as well as their names: home
  // states first, then scan, order and the modals.
  EXPECT_EQ(NamesOf(ScenesOf(DemoSample().product_reply)),
            (std::vector<std::string>{"home", "home-list-version", "home-phone-error", "home-progress",
                                      "home-no-order", "home-toast", "scan-wechat", "scan-alipay", "order-card",
                                      "order-download", "modal-first_discount_modal",
                                      "modal-second_discount_modal"}));
}

TEST(PreviewScenes, ScenesFollowTheLayoutAndTheConfiguration) {
  // Two lists with ids a file name cannot hold, one hidden list, no second modal, and a reply
  // with Alipay alone.
  const std::string layout = R"({
    "home": {"blocks": [
      {"type": "version_dropdown", "id": "a/b", "x": 10, "y": 10, "w": 200, "h": 40},
      {"type": "version_dropdown", "id": "a?b", "x": 10, "y": 60, "w": 200, "h": 40},
      {"type": "version_dropdown", "id": "hidden", "x": 10, "y": 110, "w": 200, "h": 40, "visible": false}]},
    "scan": {"blocks": [{"type": "discount_modal", "id": "first_discount_modal"}]},
    "order": {"blocks": []}})";
  std::string reply = ReplyWith(layout);
  // The replacement needs a position that was found, since std::string::replace throws when given
  // npos. The count 18 is the length of the searched text, from the opening quotation mark to the
  // digit 1.
  ASSERT_NE(reply.find("\"wechat_enabled\":1"), std::string::npos) << reply;
  reply.replace(reply.find("\"wechat_enabled\":1"), 18, "\"wechat_enabled\":0");
  // Both "a/b" and "a?b" turn into "a_b", so the second gets "-2" to keep the names apart. The
  // hidden list gives no scene, switching WeChat off removes "scan-wechat", and a modal without a
  // block is left out.
  EXPECT_EQ(NamesOf(ScenesOf(reply)),
            (std::vector<std::string>{"home", "home-list-a_b", "home-list-a_b-2", "home-phone-error", "home-progress",
                                      "home-no-order", "home-toast", "scan-alipay", "order-card", "order-download",
                                      "modal-first_discount_modal"}));
}

TEST(PreviewScenes, EachSceneIsInTheStateTheProgramWouldReach) {
  const std::string& reply = DemoSample().product_reply;
  const std::vector<PreviewScene> scenes = ScenesOf(reply);

  {
    DrawnScene drawn(reply, Named(scenes, "scan-wechat"));
    ASSERT_TRUE(drawn.set_up) << drawn.error;
    JsonDoc created = ParseJson(DemoSample().created.at("wechat"));
    const std::string order_no = JsonMember(JsonMember(created.get(), "data"), "order_no")->valuestring;
    EXPECT_EQ(drawn.session.page(), Page::kScan);
    EXPECT_EQ(drawn.session.order_no, order_no);
    EXPECT_EQ(drawn.session.pay_channel, "wechat");
    EXPECT_GT(drawn.session.qr_matrix_size, 20);
    EXPECT_EQ(drawn.session.qr_shown_at, kPreviewNow);
    EXPECT_TRUE(drawn.DrewText(order_no));
    EXPECT_TRUE(drawn.DrewText("13800138000"));
  }
  {
    DrawnScene drawn(reply, Named(scenes, "scan-alipay"));
    ASSERT_TRUE(drawn.set_up) << drawn.error;
    EXPECT_EQ(drawn.session.pay_channel, "alipay");
    EXPECT_TRUE(drawn.DrewText("支付宝"));
  }
  for (const char* name : {"order-card", "order-download"}) {
    DrawnScene drawn(reply, Named(scenes, name));
    ASSERT_TRUE(drawn.set_up) << drawn.error;
    const bool card = std::string(name) == "order-card";
    const std::string& info = card ? DemoSample().card_order : DemoSample().download_order;
    EXPECT_EQ(drawn.session.page(), Page::kOrder);
    EXPECT_TRUE(drawn.session.paid());
    EXPECT_EQ(drawn.session.order_no, Field(info, "data", "order", "order_no"));
    EXPECT_EQ(drawn.context.shown.details.is_card_order, card) << name;
    if (card) {
      EXPECT_TRUE(drawn.DrewText(Field(info, "data", "order", "card_content"))) << name;
    }
    EXPECT_EQ(drawn.context.shown.details.download_link, Field(info, "data", "order", "pay_link")) << name;
  }
  {
    DrawnScene drawn(reply, Named(scenes, "home-progress"));
    ASSERT_TRUE(drawn.set_up) << drawn.error;
    EXPECT_EQ(drawn.session.submit_state(), SubmitState::kLookingUp);
    EXPECT_GT(drawn.session.lookup_progress, 0);
    EXPECT_LT(drawn.session.lookup_progress, 90);
    EXPECT_TRUE(drawn.DrewText("13800138000"));
  }
  {
    DrawnScene drawn(reply, Named(scenes, "home-phone-error"));
    ASSERT_TRUE(drawn.set_up) << drawn.error;
    EXPECT_EQ(drawn.session.submit_state(), SubmitState::kShowingError);
    EXPECT_TRUE(drawn.DrewText("1380013"));
    EXPECT_FALSE(drawn.DrewText("13800138000"));
  }
  {
    DrawnScene drawn(reply, Named(scenes, "home-toast"));
    ASSERT_TRUE(drawn.set_up) << drawn.error;
    EXPECT_TRUE(drawn.DrewText("网络错误，请稍后再试"));
  }
  {
    // The list is placed below its box, at the frame's dpi, and drawn with every version.
    DrawnScene drawn(reply, Named(scenes, "home-list-version"));
    ASSERT_TRUE(drawn.set_up) << drawn.error;
    EXPECT_TRUE(IsDropdownOpen(drawn.context.widgets, "version"));
    const FakePopupHost::Popup& popup = drawn.popups.popups.at("version");
    EXPECT_TRUE(popup.visible);
    const LayoutBlock* box = nullptr;
    for (const LayoutBlock& block : drawn.session.layout.home.blocks) {
      if (block.id == "version") box = &block;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(popup.placement.left, box->x);
    EXPECT_EQ(popup.placement.top, box->y + box->h);
    size_t rows = 0;
    for (const DrawCommand& command : drawn.popups.Commands("version")) rows += command.kind == DrawKind::kText;
    EXPECT_EQ(rows, 3u);
  }
  for (const auto& [name, price] : {std::pair<const char*, const char*>{"modal-first_discount_modal", "19.90"},
                                    {"modal-second_discount_modal", "14.90"}}) {
    DrawnScene drawn(reply, Named(scenes, name));
    ASSERT_TRUE(drawn.set_up) << drawn.error;
    EXPECT_TRUE(drawn.session.modal_visible());
    EXPECT_EQ(drawn.session.modal_phase(), ModalPhase::kShown);
    EXPECT_TRUE(drawn.DrewText(price)) << name;
  }
}

TEST(PreviewScenes, OnlyModalsTheProgramCanOfferAreScenes) {
  // The same layout goes back in, so the content is unchanged, but the reply now has the spelling
  // ReplyWithLayout writes. The exact searches below depend on that spelling, with no blank after
  // the colon.
  std::string reply = ReplyWith(LayoutOf(DemoSample().product_reply));
  // No amount for the second level: the program never offers its modal.
  const size_t at = reply.find("\"discount_amount_2\":\"14.90\"");
  ASSERT_NE(at, std::string::npos) << reply;
  reply.replace(at, 27, "\"discount_amount_2\":\"0\"");
  std::vector<std::string> names = NamesOf(ScenesOf(reply));
  // Modals come at the end of the list, so the last name tells whether the second one was dropped.
  EXPECT_EQ(names.back(), "modal-first_discount_modal");

  // The first version sold without a price: a modal is listed, but the program would not open
  // it, and the scene says why.
  const size_t price = reply.find("\"price\":29.9");
  ASSERT_NE(price, std::string::npos) << reply;
  reply.replace(price, 12, "\"price\":\"\"");
  const std::vector<PreviewScene> scenes = ScenesOf(reply);
  DrawnScene drawn(reply, Named(scenes, "modal-first_discount_modal"));
  EXPECT_FALSE(drawn.set_up);
  EXPECT_NE(drawn.error.find("no price"), std::string::npos) << drawn.error;
}

TEST(PreviewScenes, AReplyTheProgramCannotLoadGivesItsMessage) {
  SessionState session;
  std::string error;
  EXPECT_FALSE(LoadPreviewProduct("{\"code\": 0, \"data\": {\"product\": {}}}", session, error));
  // The message has to name the missing key, so that whoever runs the preview knows what the reply
  // lacks.
  EXPECT_NE(error.find("exe_layout"), std::string::npos) << error;
  EXPECT_FALSE(LoadPreviewProduct("<html>", session, error));
  EXPECT_FALSE(error.empty());
}

// A layout with one fault on each page and one in a modal; line 2 holds the home page's blocks.
constexpr char kFaultyLayout[] = R"({"home": {"blocks": [
  {"type": "text", "id": "t<b>", "x": 20, "y": 30, "w": 100, "h": 24, "content": "{{prise}}"},
  {"type": "text", "id": "fine", "x": 20, "y": 80, "w": 100, "h": 24, "content": "ok"}]},
 "scan": {"blocks": [
  {"type": "txet", "id": "odd", "x": 5, "y": 6, "w": 70, "h": 80},
  {"type": "discount_modal", "id": "first_discount_modal", "overlay": {"click_outside_action": "closse"}}]},
 "order": {"blocks": []}, "extra": 1})";

TEST(PreviewIndex, FindingsGoToTheirPageAndNameTheirBlocks) {
  const LintResult lint = LintText(kFaultyLayout);
  // The scenes are written by hand, so this test depends on how findings are assigned and not on
  // which scenes PreviewScenes would list.
  const std::vector<PreviewScene> scenes = {
      {"home", "home", SceneState::kHome, "", 0, Page::kHome},
      {"scan-wechat", "scan", SceneState::kScan, "wechat", 0, Page::kScan},
      {"modal-first", "modal", SceneState::kDiscount, "first_discount_modal", 1, Page::kScan},
      {"order-card", "order", SceneState::kCardOrder, "", 0, Page::kOrder},
  };
  auto pointers = [&](const PreviewScene& scene) {
    std::vector<std::string> found;
    for (const LintFinding* finding : SceneFindings(lint, scene)) found.push_back(finding->pointer);
    return found;
  };
  EXPECT_EQ(pointers(scenes[0]), (std::vector<std::string>{"/home/blocks/0/content"}));
  // The scan page and the modal share the "/scan" part of the layout. Comparing whole lists shows
  // that the modal's finding stays out of the page's list and the page's finding out of the
  // modal's. The document's "extra" key turns up in none of the four.
  EXPECT_EQ(pointers(scenes[1]), (std::vector<std::string>{"/scan/blocks/0/type"}));
  EXPECT_EQ(pointers(scenes[2]), (std::vector<std::string>{"/scan/blocks/1/overlay/click_outside_action"}));
  EXPECT_EQ(pointers(scenes[3]), (std::vector<std::string>{"/order"}));  // a blank page

  const std::vector<const LintedBlock*> outlined = OutlinedBlocks(lint, scenes[1], SceneFindings(lint, scenes[1]));
  ASSERT_EQ(outlined.size(), 1u);
  // The finding points at "/scan/blocks/0/type", a member of the block; the outline belongs to the
  // block around it. Its rectangle comes straight from the layout, even though its type is
  // unknown.
  EXPECT_EQ(outlined[0]->pointer, "/scan/blocks/0");
  EXPECT_EQ((std::vector<int32_t>{outlined[0]->x, outlined[0]->y, outlined[0]->w, outlined[0]->h}),
            (std::vector<int32_t>{5, 6, 70, 80}));
  // The modal's block has no x, y, w or h in the layout, so its finding is listed without an
  // outline.
  EXPECT_TRUE(OutlinedBlocks(lint, scenes[2], SceneFindings(lint, scenes[2])).empty());
}

TEST(PreviewIndex, ThePageShowsEachPictureWithItsOutlinesAndEscapesWhatOperatorsWrote) {
  const LintResult lint = LintText(kFaultyLayout);
  std::vector<PreviewEntry> entries(2);
  entries[0].scene = {"home", "首页", SceneState::kHome, "", 0, Page::kHome};
  entries[0].pictures = {{96, "home-96dpi.png", 884, 561, 12, "v1"}, {144, "home-144dpi.png", 1326, 842, 20, "v2"}};
  entries[1].scene = {"order-card", "订单页", SceneState::kCardOrder, "", 0, Page::kOrder};
  entries[1].error = "the program takes no <order>";
  const std::string html = PreviewIndexHtml("my<layout>.json", lint, entries);

  // Both pictures at one CSS pixel per DIP, each with the named block outlined at its place.
  EXPECT_NE(html.find("<img src=\"home-96dpi.png\" width=\"884\" height=\"561\""), std::string::npos);
  EXPECT_NE(html.find("<img src=\"home-144dpi.png\" width=\"884\" height=\"561\""), std::string::npos);
  const std::string outline = "class=\"outline warning\" style=\"left:20px;top:30px;width:100px;height:24px\"";
  size_t count = 0;
  for (size_t at = html.find(outline); at != std::string::npos; at = html.find(outline, at + 1)) ++count;
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(html.find("top:80px"), std::string::npos);  // the block without a finding
  // The document's own finding ("extra") is listed once, for the whole file.
  EXPECT_NE(html.find("Whole file"), std::string::npos);
  EXPECT_NE(html.find("Not drawn: the program takes no &lt;order&gt;"), std::string::npos);
  EXPECT_NE(html.find("my&lt;layout&gt;.json"), std::string::npos);
  EXPECT_EQ(html.find("<order>"), std::string::npos);
  EXPECT_EQ(html.find("t<b>"), std::string::npos);
}

TEST(PreviewIndex, TheFindingsPanelListsEveryFindingAndThePageKeyFollowsWhatItShows) {
  const LintResult lint = LintText(kFaultyLayout);
  std::vector<PreviewEntry> entries(3);
  entries[0].scene = {"home", "首页", SceneState::kHome, "", 0, Page::kHome};
  entries[0].pictures = {{96, "home-96dpi.png", 884, 561, 12, "00000000000000a1"}};
  entries[1].scene = {"scan-wechat", "支付页", SceneState::kScan, "wechat", 0, Page::kScan};
  entries[1].pictures = {{96, "scan-wechat-96dpi.png", 884, 561, 12, "00000000000000b2"}};
  entries[2].scene = {"modal-first", "弹窗", SceneState::kDiscount, "first_discount_modal", 1, Page::kScan};
  const std::string html = PreviewIndexHtml("layout.json", lint, entries);

  // Above every scene, one item per finding, each pointing to the scene that shows it.
  const size_t panel = html.find("<section id=\"findings\">");
  const size_t panel_end = html.find("</section>", panel);
  ASSERT_NE(panel, std::string::npos);
  EXPECT_LT(panel_end, html.find("<section id=\"home\">"));
  const std::string listed = html.substr(panel, panel_end - panel);
  size_t items = 0;
  for (size_t at = listed.find("<li "); at != std::string::npos; at = listed.find("<li ", at + 1)) ++items;
  EXPECT_EQ(items, lint.findings.size());
  for (const LintFinding& finding : lint.findings) EXPECT_NE(listed.find(finding.pointer), std::string::npos);
  EXPECT_NE(listed.find("<code>/scan/blocks/1/overlay/click_outside_action</code> · <a href=\"#modal-first\">"),
            std::string::npos);
  EXPECT_NE(listed.find("<code>/scan/blocks/0/type</code> · <a href=\"#scan-wechat\">"), std::string::npos);
  EXPECT_NE(listed.find("<code>/extra</code> · Whole file"), std::string::npos);
  EXPECT_NE(html.find("data-picture=\"home-96dpi.png\" data-version=\"00000000000000a1\""), std::string::npos);

  // The state script names each picture's version and the page's key, which the page carries.
  const std::string key = PreviewPageKey(lint, entries);
  EXPECT_EQ(PreviewStateScript(lint, entries),
            "previewState({\"page\":\"" + key +
                "\",\"pictures\":{\"home-96dpi.png\":\"00000000000000a1\",\"scan-wechat-96dpi.png\":\"00000000000000b2\"}});\n");
  EXPECT_NE(html.find("<body data-page=\"" + key + "\">"), std::string::npos);
  // A picture drawn again keeps the key (the page reloads that picture alone); other findings or
  // another picture size change it (the page loads itself again).
  std::vector<PreviewEntry> redrawn = entries;
  redrawn[0].pictures[0].version = "00000000000000c3";
  redrawn[0].pictures[0].milliseconds = 40;
  EXPECT_EQ(PreviewPageKey(lint, redrawn), key);
  redrawn[0].pictures[0].width = 900;
  EXPECT_NE(PreviewPageKey(lint, redrawn), key);
  EXPECT_NE(PreviewPageKey(LintText(R"({"home": {"blocks": []}})"), entries), key);
}

TEST(PreviewCommand, TheLinuxBuildSaysWhereToDraw) {
  // Built from the source directory, so the test does not depend on where it is started.
  const std::string demo = std::string(SHOPFRONT_SOURCE_DIR) + "/tools/demo-shop/layout.json";
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"preview", demo, "--out", "/tmp/never-made"}, "./run preview"},
      {{"preview", demo}, "usage"},
      {{"preview", "--out", "/tmp/x"}, "usage"},
      {{"preview", demo, "--out", "/tmp/x", "--bogus"}, "unexpected argument"},
      {{"preview", "/nonexistent/layout.json", "--out", "/tmp/x"}, "cannot be opened"},
      {{"preview", demo, "--out", "/tmp/x", "--config", "/nonexistent/reply.json"}, "cannot be opened"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunLayoutCommand(c.args, out, err), 2) << c.args.back();
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

}  // namespace
