// Layouts x clicks -> the action taken: each block is drawn in a frame and clicked through the
// targets that frame recorded, so a block drawn as a button acts as one and a block drawn as
// anything else takes no click.

#include <gtest/gtest.h>

#include <string>

#include "flow_fixture.h"

namespace flow_test {
namespace {

enum class Effect { kNothing, kSubmits, kOpensLink, kGoesHome, kFocuses, kOpensList };

const char* NameOf(Effect effect) {
  switch (effect) {
    case Effect::kNothing:
      return "nothing";
    case Effect::kSubmits:
      return "submits";
    case Effect::kOpensLink:
      return "opens a link";
    case Effect::kGoesHome:
      return "goes home";
    case Effect::kFocuses:
      return "focuses";
    case Effect::kOpensList:
      return "opens the list";
  }
  return "";
}

struct Case {
  const char* type;
  const char* render_as;
  Page page;
  Effect effect;
};

const Case kCases[] = {
    // Buttons by every name, and blocks drawn as buttons: the type gives the action.
    {"button", "", Page::kScan, Effect::kGoesHome},
    {"按钮", "", Page::kScan, Effect::kGoesHome},
    {"text", "button", Page::kScan, Effect::kGoesHome},
    {"image", "按钮", Page::kScan, Effect::kGoesHome},
    {"submit_button", "", Page::kHome, Effect::kSubmits},
    {"activate_button", "", Page::kHome, Effect::kSubmits},
    {"submit_button", "按钮", Page::kHome, Effect::kSubmits},
    {"activate_button", "button", Page::kHome, Effect::kSubmits},
    {"service_button", "", Page::kHome, Effect::kOpensLink},
    {"contact_service", "", Page::kScan, Effect::kOpensLink},
    {"contact_service", "按钮", Page::kHome, Effect::kOpensLink},
    {"button", "", Page::kHome, Effect::kNothing},  // a plain button leads back from the scan page only
    // A button drawn as something else takes no click.
    {"submit_button", "text", Page::kHome, Effect::kNothing},
    {"service_button", "文本", Page::kHome, Effect::kNothing},
    {"button", "image", Page::kScan, Effect::kNothing},
    // Inputs and dropdowns by every name and through `render_as`.
    {"input", "", Page::kHome, Effect::kFocuses},
    {"输入框", "", Page::kHome, Effect::kFocuses},
    {"phone_input", "", Page::kHome, Effect::kFocuses},
    {"text_input", "", Page::kHome, Effect::kFocuses},
    {"email_input", "", Page::kHome, Effect::kFocuses},
    {"text", "input", Page::kHome, Effect::kFocuses},
    {"box", "输入框", Page::kHome, Effect::kFocuses},
    {"phone_input", "text", Page::kHome, Effect::kNothing},
    {"dropdown", "", Page::kHome, Effect::kOpensList},
    {"下拉框", "", Page::kHome, Effect::kOpensList},
    {"version_dropdown", "", Page::kHome, Effect::kOpensList},
    {"select_dropdown", "", Page::kHome, Effect::kOpensList},
    {"text", "dropdown", Page::kHome, Effect::kOpensList},
    {"box", "下拉框", Page::kHome, Effect::kOpensList},
    {"version_dropdown", "border", Page::kHome, Effect::kNothing},
    {"dropdown", "input", Page::kHome, Effect::kFocuses},
    {"input", "dropdown", Page::kHome, Effect::kOpensList},
    // The kinds that are only drawn.
    {"text", "", Page::kHome, Effect::kNothing},
    {"文本", "", Page::kHome, Effect::kNothing},
    {"image", "", Page::kHome, Effect::kNothing},
    {"图片", "", Page::kHome, Effect::kNothing},
    {"product_image", "", Page::kHome, Effect::kNothing},
    {"产品图片", "", Page::kHome, Effect::kNothing},
    {"border", "", Page::kHome, Effect::kNothing},
    {"边框", "", Page::kHome, Effect::kNothing},
    {"background", "", Page::kHome, Effect::kNothing},
    {"背景", "", Page::kHome, Effect::kNothing},
    {"table", "", Page::kHome, Effect::kNothing},
    {"表格", "", Page::kHome, Effect::kNothing},
    {"toast", "", Page::kHome, Effect::kNothing},
    {"提示", "", Page::kHome, Effect::kNothing},
    {"progress", "", Page::kHome, Effect::kNothing},
    {"进度条", "", Page::kHome, Effect::kNothing},
    {"unknown_kind", "", Page::kScan, Effect::kNothing},
};

using UiClickTable = FlowTest;

Effect Observed(const SessionState& session, Page page_before, const FakeDesktop& desktop,
                const WidgetState& widgets) {
  if (session.submit_state != SubmitState::kIdle) return Effect::kSubmits;
  if (!desktop.opened_urls.empty()) return Effect::kOpensLink;
  if (session.page != page_before) return Effect::kGoesHome;
  if (widgets.focused_input == "target") return Effect::kFocuses;
  auto list = widgets.dropdowns.find("target");
  if (list != widgets.dropdowns.end() && list->second.open) return Effect::kOpensList;
  return Effect::kNothing;
}

TEST_F(UiClickTable, EveryKindAndAliasActsAsItIsDrawn) {
  hold_tasks = true;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.type << " / " << c.render_as << " on page " << static_cast<int>(c.page));
    FakeDesktop fresh;
    ui.desktop = &fresh;
    session.page = c.page;
    session.submit_state = SubmitState::kIdle;
    widgets.focused_input.clear();
    widgets.dropdowns.clear();
    LayoutBlock block;
    block.type = c.type;
    block.render_as = c.render_as;
    block.id = "target";
    block.x = 500;
    block.y = 400;
    block.w = 100;
    block.h = 40;
    block.action_url = "https://block.test";
    session.layout.home.blocks = {block};
    session.layout.scan.blocks = {block};
    Click(550, 420);
    EXPECT_STREQ(NameOf(Observed(session, c.page, fresh, widgets)), NameOf(c.effect));
  }
}

}  // namespace
}  // namespace flow_test
