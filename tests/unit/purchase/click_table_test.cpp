// Layouts x clicks -> the action taken: each block is drawn in a frame and clicked through the
// targets that frame recorded, so a block drawn as a button acts as one and a block drawn as
// anything else takes no click.

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "fakes/delivered_details.h"
#include "flow_fixture.h"
#include "session/purchase_paths.h"
#include "widgets/text_input.h"

namespace flow_test {
namespace {

enum class Effect { kNothing, kSubmits, kOpensLink, kGoesHome, kFocuses, kOpensList, kOrderAction };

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
    case Effect::kOrderAction:
      return "does its order action";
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
  if (session.submit_state() != SubmitState::kIdle) return Effect::kSubmits;
  if (!desktop.opened_urls.empty()) return Effect::kOpensLink;
  if (session.page() != page_before) return Effect::kGoesHome;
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
    ReachPage(session, c.page);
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

// Buttons x `action` x page -> what the click does. The rules apply in their order: on the order
// page the order page's own buttons do their order action and end the click; then "open_url"
// (or a service type) opens the block's link; then the scan page's plain button goes home; then
// "activate" (or a submit type) submits on the home page. Every click that is not ended goes
// on to the fields: an input under the button takes the focus.
struct ButtonCase {
  const char* type;
  const char* action;
  Page page;
  Effect effect;
  bool goes_on;  // the input under the button takes the focus
};

const ButtonCase kButtonCases[] = {
    // The order page's own buttons act there whatever their `action` says, and end the click.
    {"download_button", "open_url", Page::kOrder, Effect::kOrderAction, false},
    {"service_button_order", "open_url", Page::kOrder, Effect::kOrderAction, false},
    {"copy_service_button", "open_url", Page::kOrder, Effect::kOrderAction, false},
    {"copy_download_button", "open_url", Page::kOrder, Effect::kOrderAction, false},
    {"copy_card_button", "open_url", Page::kOrder, Effect::kOrderAction, false},
    {"copy_card_button", "activate", Page::kOrder, Effect::kOrderAction, false},
    {"download_button", "", Page::kOrder, Effect::kOrderAction, false},
    // Elsewhere they are buttons like any other.
    {"copy_card_button", "open_url", Page::kHome, Effect::kOpensLink, true},
    {"download_button", "activate", Page::kHome, Effect::kSubmits, true},
    {"download_button", "", Page::kHome, Effect::kNothing, true},
    {"copy_service_button", "", Page::kScan, Effect::kNothing, true},  // not a way back
    {"download_button", "open_url", Page::kScan, Effect::kOpensLink, true},
    // The other buttons on the order page.
    {"submit_button", "open_url", Page::kOrder, Effect::kOpensLink, true},
    {"button", "open_url", Page::kOrder, Effect::kOpensLink, true},
    {"service_button", "", Page::kOrder, Effect::kOpensLink, true},
    {"button", "activate", Page::kOrder, Effect::kNothing, true},
    // The scan page: its plain button goes back, even when it asks to submit; a link comes first.
    {"button", "activate", Page::kScan, Effect::kGoesHome, true},
    {"按钮", "activate", Page::kScan, Effect::kGoesHome, true},
    {"button", "", Page::kScan, Effect::kGoesHome, true},
    {"button", "open_url", Page::kScan, Effect::kOpensLink, true},
    {"activate_button", "", Page::kScan, Effect::kNothing, true},
    {"submit_button", "activate", Page::kScan, Effect::kNothing, true},
    // The home page: a link wins over a submit.
    {"button", "activate", Page::kHome, Effect::kSubmits, true},
    {"submit_button", "", Page::kHome, Effect::kSubmits, true},
    {"submit_button", "open_url", Page::kHome, Effect::kOpensLink, true},
    {"service_button", "activate", Page::kHome, Effect::kOpensLink, true},
    {"button", "", Page::kHome, Effect::kNothing, true},
    {"button", "something_else", Page::kHome, Effect::kNothing, true},
};

constexpr const char* kBlockLink = "https://block.test";

Effect ObservedButton(const SessionState& session, Page page_before, const FakeDesktop& desktop) {
  if (session.submit_state() != SubmitState::kIdle) return Effect::kSubmits;
  for (const std::string& url : desktop.opened_urls) {
    if (url == kBlockLink) return Effect::kOpensLink;
  }
  // Whatever the order page's actions do: open the download or service link, copy, or say
  // what is missing.
  if (!desktop.opened_urls.empty() || !desktop.clipboard_writes.empty()) return Effect::kOrderAction;
  if (session.page() != page_before) return Effect::kGoesHome;
  return Effect::kNothing;
}

TEST_F(UiClickTable, ButtonRulesInTheirOrder) {
  hold_tasks = true;
  session.config.service_url = "https://service.test";
  EditDeliveredDetails(shop.order_info, [](OrderDetails& d) {
    d.loaded = true;
    d.download_link = "https://download.test";
    d.card_content = "CARD-1";
  });
  for (const ButtonCase& c : kButtonCases) {
    SCOPED_TRACE(testing::Message() << c.type << " / " << c.action << " on page " << static_cast<int>(c.page));
    FakeDesktop fresh;
    ui.desktop = &fresh;
    ReachPage(session, c.page);
    {
      // The card button shows on a card order, the download buttons on the others.
      EditDeliveredDetails(shop.order_info,
                           [&](OrderDetails& d) { d.is_card_order = std::string(c.type) == "copy_card_button"; });
    }
    BlurAllInputs(widgets);
    LayoutBlock under;
    under.type = "input";
    under.id = "under";
    under.x = 500;
    under.y = 400;
    under.w = 100;
    under.h = 40;
    LayoutBlock button = under;
    button.type = c.type;
    button.id = "target";
    button.action = c.action;
    button.action_url = kBlockLink;
    session.layout.home.blocks = {under, button};
    session.layout.scan.blocks = {under, button};
    session.layout.order.blocks = {under, button};
    Click(550, 420);
    EXPECT_STREQ(NameOf(ObservedButton(session, c.page, fresh)), NameOf(c.effect));
    EXPECT_EQ(widgets.focused_input == "under", c.goes_on);
  }
}

}  // namespace
}  // namespace flow_test
