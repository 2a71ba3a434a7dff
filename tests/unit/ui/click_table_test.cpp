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
  const char* page;
  Effect effect;
};

const Case kCases[] = {
    // Buttons by every name, and blocks drawn as buttons: the type gives the action.
    {"button", "", "scan", Effect::kGoesHome},
    {"按钮", "", "scan", Effect::kGoesHome},
    {"text", "button", "scan", Effect::kGoesHome},
    {"image", "按钮", "scan", Effect::kGoesHome},
    {"submit_button", "", "home", Effect::kSubmits},
    {"activate_button", "", "home", Effect::kSubmits},
    {"submit_button", "按钮", "home", Effect::kSubmits},
    {"activate_button", "button", "home", Effect::kSubmits},
    {"service_button", "", "home", Effect::kOpensLink},
    {"contact_service", "", "scan", Effect::kOpensLink},
    {"contact_service", "按钮", "home", Effect::kOpensLink},
    {"button", "", "home", Effect::kNothing},  // a plain button leads back from the scan page only
    // A button drawn as something else takes no click.
    {"submit_button", "text", "home", Effect::kNothing},
    {"service_button", "文本", "home", Effect::kNothing},
    {"button", "image", "scan", Effect::kNothing},
    // Inputs and dropdowns by every name and through `render_as`.
    {"input", "", "home", Effect::kFocuses},
    {"输入框", "", "home", Effect::kFocuses},
    {"phone_input", "", "home", Effect::kFocuses},
    {"text_input", "", "home", Effect::kFocuses},
    {"email_input", "", "home", Effect::kFocuses},
    {"text", "input", "home", Effect::kFocuses},
    {"box", "输入框", "home", Effect::kFocuses},
    {"phone_input", "text", "home", Effect::kNothing},
    {"dropdown", "", "home", Effect::kOpensList},
    {"下拉框", "", "home", Effect::kOpensList},
    {"version_dropdown", "", "home", Effect::kOpensList},
    {"select_dropdown", "", "home", Effect::kOpensList},
    {"text", "dropdown", "home", Effect::kOpensList},
    {"box", "下拉框", "home", Effect::kOpensList},
    {"version_dropdown", "border", "home", Effect::kNothing},
    {"dropdown", "input", "home", Effect::kFocuses},
    {"input", "dropdown", "home", Effect::kOpensList},
    // The kinds that are only drawn.
    {"text", "", "home", Effect::kNothing},
    {"文本", "", "home", Effect::kNothing},
    {"image", "", "home", Effect::kNothing},
    {"图片", "", "home", Effect::kNothing},
    {"product_image", "", "home", Effect::kNothing},
    {"产品图片", "", "home", Effect::kNothing},
    {"border", "", "home", Effect::kNothing},
    {"边框", "", "home", Effect::kNothing},
    {"background", "", "home", Effect::kNothing},
    {"背景", "", "home", Effect::kNothing},
    {"table", "", "home", Effect::kNothing},
    {"表格", "", "home", Effect::kNothing},
    {"toast", "", "home", Effect::kNothing},
    {"提示", "", "home", Effect::kNothing},
    {"progress", "", "home", Effect::kNothing},
    {"进度条", "", "home", Effect::kNothing},
    {"unknown_kind", "", "scan", Effect::kNothing},
};

using UiClickTable = FlowTest;

Effect Observed(const SessionState& session, const std::string& page_before, const FakeDesktop& desktop,
                const WidgetState& widgets) {
  if (session.submit_state != 0) return Effect::kSubmits;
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
    SCOPED_TRACE(testing::Message() << c.type << " / " << c.render_as << " on " << c.page);
    FakeDesktop fresh;
    ui.desktop = &fresh;
    session.page = c.page;
    session.submit_state = 0;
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
