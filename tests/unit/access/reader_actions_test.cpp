// What a screen reader does to the window: every default action does what a click on the same
// control does, a list row is chosen as a click on it chooses it, and the focus a reader gives
// is the focus the keys give.

#include "access/reader_actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fakes/delivered_details.h"
#include "fakes/fake_popup_host.h"
#include "session/purchase_paths.h"
#include "layout/discount_modal.h"
#include "purchase/discount_offer.h"
#include "purchase/flow_fixture.h"
#include "purchase/keyboard.h"
#include "purchase/page_flow.h"
#include "widgets/dropdown.h"
#include "widgets/text_input.h"

namespace {

using flow_test::Block;

// Every block gets the same size of 100 by 30, so callers pick only place and text. It carries no
// action of its own; OnHome sets one on the help button after pushing it.
LayoutBlock Button(const std::string& id, int32_t x, int32_t y, const std::string& text) {
  LayoutBlock block = Block("button", id, x, y, 100, 30);
  block.content = text;
  return block;
}

// One purchase, set up afresh for each run.
class World : public flow_test::FlowTest {
 public:
  using FlowTest::ClickWithoutFrame;
  using FlowTest::context;
  using FlowTest::desktop;
  using FlowTest::DrawFrame;
  using FlowTest::ReachScanPage;
  using FlowTest::Reply;
  using FlowTest::RunUntil;
  using FlowTest::session;
  using FlowTest::shop;
  using FlowTest::ui;
  using FlowTest::widgets;

  void TestBody() override {}
  // With the window's popup lists: an open list's rows are read where its popup draws them.
  void Start() {
    SetUp();
    context.popups = &popups;
  }

  // What the buyer and the shop can tell happened.
  std::string Effect() const {
    std::string effect = "page " + std::to_string(static_cast<int>(session.page()));
    effect += " | submit " + std::to_string(static_cast<int>(session.submit_state()));
    effect += " | channel " + session.pay_channel + session.pending_channel;
    effect += " | clipboard " + desktop.clipboard;
    for (const std::string& url : desktop.opened_urls) effect += " | opened " + url;
    effect += " | toast " + session.toast_message;
    effect += " | field " + widgets.focused_input;
    for (const auto& [id, state] : widgets.dropdowns) {
      effect += " | list " + id + (state.open ? " open " : " closed ") + std::to_string(state.selected);
    }
    effect += " | modal " + std::to_string(static_cast<int>(session.modal_phase()));
    effect += " | destroyed " + std::to_string(desktop.destroyed_windows.size());
    for (const std::string& action : Actions()) effect += " | asked " + action;
    return effect;
  }

  // The object of the last frame whose click target does `action`; -1 when none.
  int32_t ObjectOf(ClickAction action) const {
    const std::vector<AccessibleObject>& objects = context.hits.accessible_tree.objects;
    for (size_t i = 0; i < objects.size(); ++i) {
      const int32_t target = objects[i].target;
      if (target >= 0 && context.hits.targets[static_cast<size_t>(target)].action == action) {
        return static_cast<int32_t>(i);
      }
    }
    return -1;
  }

  FakePopupHost popups;
};

// set_up runs twice for a row, once in the reader's world and once in the mouse's, so it must
// leave both in the same state.
struct Scenario {
  const char* name;
  ClickAction action;
  std::function<void(World&)> set_up;
  bool changes = true;  // the click changes what the buyer can tell
};

// Gives the home page a three-row version list, a link button and a button without an action. The
// reply to check_order is in place before anything submits.
void OnHome(World& w) {
  w.session.layout.home.blocks[0].options = {"Basic", "Pro", "Max"};
  w.session.layout.home.blocks.push_back(Button("help", 400, 50, "帮助"));
  w.session.layout.home.blocks.back().action = "open_url";
  w.session.layout.home.blocks.back().action_url = "https://help.example.com/faq";
  w.session.layout.home.blocks.push_back(Button("plain", 400, 100, "说明"));
  w.Reply("check_order", flow_test::LookupReply(false));
  w.DrawFrame();
  FocusInput(w.widgets, "phone");
  for (char digit : std::string("13800138000")) OnChar(w.widgets, static_cast<uint32_t>(digit));
  // Effect prints the focused field. With the focus left in the phone field, the "phone field" row
  // would start in the state it is meant to reach and show no change.
  BlurAllInputs(w.widgets);
}

void OnScan(World& w) {
  w.session.layout.scan.blocks.push_back(Block("payment_method_icon", "pay", 500, 100, 24, 24));
  w.ReachScanPage("A1");
}

void OnExpiredScan(World& w) {
  OnScan(w);
  ReachPurchase(w.session, Page::kScan, OrderPhase::kExpired);
  w.Reply("create_order", flow_test::CreatedReply("A2"));
}

void OnOrder(World& w) {
  ReachPage(w.session, Page::kOrder);
  w.session.layout.order.blocks = {Block("info_table", "info", 300, 100, 400, 250)};
  w.session.layout.order.blocks.push_back(Block("copy_card_button", "card", 10, 400, 100, 30));
  w.session.layout.order.blocks.back().content = "复制卡密";
  EditDeliveredDetails(w.shop.order_info, [](OrderDetails& d) {
    d.loaded = true;
    d.is_card_order = true;
    d.card_content = "CARD-9";
    d.download_link = "http://dl.test/x";
  });
}

// Reaches the offer by asking to close the window on the scan page. A failed ASSERT_EQ leaves only
// this function, not the test that called it.
void OnModal(World& w) {
  w.session.config.discount_amount_1 = 10;
  DiscountModal modal;
  modal.id = kFirstDiscountModalId;
  modal.primary_button.text = "要";
  modal.secondary_button.text = "不要";
  modal.close_x_button.enabled = 1;
  w.session.layout.scan.modals[kFirstDiscountModalId] = modal;
  w.ReachScanPage("A1");
  ASSERT_EQ(RequestClose(w.session, CloseRequestPath::kSysCommand, w.clock_now), CloseRequestDecision::kOffer);
  // Moves the clock on by the whole opening time, so the scenario starts with the opening behind
  // it.
  w.RunUntil(w.clock_now + kModalOpeningMs);
}

TEST(ReaderDefaultAction, DoesWhatAClickOnTheSameControlDoes) {
  const Scenario cases[] = {
      {"submit", ClickAction::kSubmit, OnHome},
      {"open link", ClickAction::kOpenLink, OnHome},
      {"plain button", ClickAction::kPlainButton, OnHome, false},
      {"phone field", ClickAction::kFocusInput, OnHome},
      {"version list", ClickAction::kToggleDropdown, OnHome},
      {"back", ClickAction::kBackHome, OnScan},
      {"payment option", ClickAction::kPayChannel, OnScan},
      {"refresh code", ClickAction::kRefreshQr, OnExpiredScan},
      {"download", ClickAction::kDownload, OnOrder},
      {"service", ClickAction::kServiceOpen, OnOrder},
      {"copy service", ClickAction::kCopyService, OnOrder},
      {"copy download", ClickAction::kCopyDownload, OnOrder},
      {"copy card", ClickAction::kCopyCard, OnOrder},
      {"accept offer", ClickAction::kModalAccept, OnModal},
      {"decline offer", ClickAction::kModalReject, OnModal},
      {"close mark", ClickAction::kModalClose, OnModal},
  };
  for (const Scenario& c : cases) {
    SCOPED_TRACE(c.name);
    // By the reader.
    World reader;
    reader.Start();
    c.set_up(reader);
    reader.DrawFrame();
    const std::string before = reader.Effect();
    const int32_t object = reader.ObjectOf(c.action);
    ASSERT_GE(object, 0);
    // The payment option not chosen yet is the second one.
    const int32_t chosen = c.action == ClickAction::kPayChannel ? object + 1 : object;
    EXPECT_TRUE(DoDefaultAction(reader.ui, chosen, reader.clock_now));
    reader.DrawFrame();
    // By the mouse, on the same control.
    World mouse;
    mouse.Start();
    c.set_up(mouse);
    mouse.DrawFrame();
    const RectF rect = mouse.context.hits.accessible_tree.objects[static_cast<size_t>(chosen)].rect;
    mouse.ClickWithoutFrame(static_cast<int32_t>((rect.left + rect.right) / 2),
                            static_cast<int32_t>((rect.top + rect.bottom) / 2));
    mouse.DrawFrame();

    EXPECT_EQ(reader.Effect(), mouse.Effect());
    EXPECT_EQ(reader.Effect() != before, c.changes) << before;
  }
}

TEST(ReaderDefaultAction, AListRowIsChosenAsAClickOnItChoosesIt) {
  World w;
  w.Start();
  OnHome(w);
  w.DrawFrame();
  ASSERT_TRUE(DoDefaultAction(w.ui, w.ObjectOf(ClickAction::kToggleDropdown), w.clock_now));
  w.DrawFrame();
  std::vector<int32_t> rows;
  const std::vector<AccessibleObject>& objects = w.context.hits.accessible_tree.objects;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i].role == AccessRole::kListItem) rows.push_back(static_cast<int32_t>(i));
  }
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(objects[static_cast<size_t>(rows[0])].states & kAccessSelected, kAccessSelected);
  EXPECT_TRUE(DoDefaultAction(w.ui, rows[2], w.clock_now));
  EXPECT_EQ(DropdownSelected(w.widgets, "version"), 2);
  EXPECT_FALSE(IsDropdownOpen(w.widgets, "version"));
  w.DrawFrame();
  const int32_t combo = w.ObjectOf(ClickAction::kToggleDropdown);
  EXPECT_EQ(w.context.hits.accessible_tree.objects[static_cast<size_t>(combo)].value, "Max");
}

TEST(ReaderDefaultAction, StaleOrActionlessObjectsDoNothing) {
  World w;
  w.Start();
  OnHome(w);
  w.DrawFrame();
  const std::string before = w.Effect();
  const int32_t count = static_cast<int32_t>(w.context.hits.accessible_tree.objects.size());
  EXPECT_FALSE(DoDefaultAction(w.ui, -1, w.clock_now));
  EXPECT_FALSE(DoDefaultAction(w.ui, count, w.clock_now));
  EXPECT_FALSE(TakeFocus(w.ui, count));
  // A frame of another page is not acted on before a frame shows the page.
  ReachPage(w.session, Page::kScan);
  EXPECT_EQ(ReadableFrame(w.ui), nullptr);
  EXPECT_FALSE(DoDefaultAction(w.ui, w.ObjectOf(ClickAction::kSubmit), w.clock_now));
  ReachPage(w.session, Page::kHome);
  EXPECT_EQ(w.Effect(), before);
}

TEST(ReaderFocus, TheReadersFocusIsTheKeyboardsFocus) {
  World w;
  w.Start();
  OnHome(w);
  w.DrawFrame();
  const int32_t submit = w.ObjectOf(ClickAction::kSubmit);
  ASSERT_TRUE(TakeFocus(w.ui, submit));
  w.DrawFrame();
  EXPECT_EQ(FocusedObject(w.context.hits.accessible_tree), submit);
  // Enter presses the focused button, as the reader's default action would.
  HandleKey(w.ui, kKeyReturn, false, false, w.clock_now);
  EXPECT_EQ(w.session.submit_state(), SubmitState::kLookingUp);

  // Shift+Tab from the phone field reaches what lies before it; the field's value is its digits.
  World v;
  v.Start();
  OnHome(v);
  v.DrawFrame();
  const int32_t phone = v.ObjectOf(ClickAction::kFocusInput);
  ASSERT_TRUE(TakeFocus(v.ui, phone));
  v.DrawFrame();
  EXPECT_EQ(v.widgets.focused_input, "phone");
  EXPECT_EQ(v.context.hits.accessible_tree.objects[static_cast<size_t>(phone)].value, "13800138000");
  HandleKey(v.ui, kKeyTab, false, true, v.clock_now);
  v.DrawFrame();
  EXPECT_EQ(FocusedObject(v.context.hits.accessible_tree), v.ObjectOf(ClickAction::kToggleDropdown));
}

}  // namespace
