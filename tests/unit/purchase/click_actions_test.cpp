#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "fakes/delivered_details.h"
#include "flow_fixture.h"
#include "purchase/click_actions.h"
#include "session/purchase_paths.h"

namespace flow_test {
namespace {

using UiClick = FlowTest;

std::string Toast(SessionState& s) {
  return s.toast_message;
}

std::string FirstOpened(const FakeDesktop& desktop) {
  return desktop.opened_urls.empty() ? std::string() : desktop.opened_urls[0];
}

void SetDetails(OrderInfoSlot& order_info, const std::string& download_link, const std::string& card) {
  EditDeliveredDetails(order_info, [&](OrderDetails& d) {
    d.download_link = download_link;
    d.card_content = card;
  });
}

LayoutBlock ButtonBlock(const std::string& type, int32_t x, int32_t y) {
  LayoutBlock block;
  block.type = type;
  block.id = type;
  block.x = x;
  block.y = y;
  block.w = 100;
  block.h = 30;
  return block;
}

// The order panel in place of an "info_table" block, beside the order page's texts.
void PlaceOrderPanel(SessionState& s) {
  LayoutBlock table;
  table.type = "info_table";
  table.id = "table";
  table.x = 400;
  table.y = 50;
  table.w = 360;
  table.h = 240;
  s.layout.order.blocks.push_back(table);
}

TEST(UiClickHit, TargetEdgesBelongToItAndAnEmptyOneIsNeverHit) {
  const struct {
    RectF rect;
    float x, y;
    bool hit;
  } cases[] = {
      {{10, 10, 20, 20}, 10, 10, true},
      {{10, 10, 20, 20}, 20, 20, true},
      {{10, 10, 20, 20}, 21, 15, false},
      {{10, 10, 20, 20}, 15, 9, false},
      {{10, 10, 10, 20}, 10, 15, false},  // no width
      {{10, 10, 20, 10}, 15, 10, false},  // no height
      {{20, 10, 10, 20}, 15, 15, false},  // inverted
      // no wrap-around at the end of the coordinate range
      {RectFromXywh(2147483600.f, 0, 1000, 10), 2147483647.f, 5, true},
      {RectFromXywh(2147483600.f, 0, 1000, 10), -5, 5, false},
      {{10.5f, 10, 20, 20}, 10.4f, 15, false},  // widgets test the cursor in fractions of a DIP
  };
  for (const auto& c : cases) EXPECT_EQ(RectContains(c.rect, c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(UiClick, EveryReleaseIsRecorded) {
  ReachPage(session, Page::kOrder);
  PlaceOrderPanel(session);
  widgets.button_held = true;
  const PointF at = CentreOf(ClickAction::kCopyDownload);
  ClickOn(ClickAction::kCopyDownload);  // ends at the order panel
  EXPECT_TRUE(widgets.mouse_up_pending);
  EXPECT_FALSE(widgets.button_held);
  EXPECT_EQ(widgets.event_x, static_cast<int32_t>(at.x));
  EXPECT_EQ(widgets.event_y, static_cast<int32_t>(at.y));
}

TEST_F(UiClick, OrderLinks) {
  const struct {
    ClickAction button;
    const char* service_url;
    const char* download_link;
    const char* opened;     // "" = nothing opened
    const char* clipboard;  // "" = nothing copied
    const char* toast;
  } cases[] = {
      {ClickAction::kDownload, "", "http://dl.test/f.zip", "http://dl.test/f.zip", "", ""},
      {ClickAction::kDownload, "", "", "", "", "下载链接尚未就绪，请稍后再试"},
      {ClickAction::kServiceOpen, "https://help.test", "", "https://help.test", "", ""},
      {ClickAction::kServiceOpen, "", "", "", "", "客服链接未配置"},
      {ClickAction::kCopyService, "https://help.test", "", "", "https://help.test", "客服链接已复制"},
      {ClickAction::kCopyService, "", "", "", "", "客服链接未配置"},
      {ClickAction::kCopyDownload, "", "http://dl.test/f.zip", "", "http://dl.test/f.zip", "下载链接已复制"},
      {ClickAction::kCopyDownload, "", "", "", "", "下载链接尚未就绪，请稍后再试"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << static_cast<int>(c.button) << " service " << c.service_url
                                    << " dl " << c.download_link);
    FakeDesktop fresh;
    ui.desktop = &fresh;
    session.toast_message.clear();
    ReachPage(session, Page::kOrder);
    session.config.service_url = c.service_url;
    SetDetails(shop.order_info, c.download_link, "");
    session.layout.order.blocks.clear();
    PlaceOrderPanel(session);
    ClickOn(c.button);
    EXPECT_EQ(FirstOpened(fresh), c.opened);
    EXPECT_EQ(fresh.clipboard, c.clipboard);
    EXPECT_EQ(Toast(session), c.toast);
    EXPECT_TRUE(fresh.boxes.empty());
  }
}

TEST_F(UiClick, OrderPanelActsOnlyOnTheOrderPageAndWhereItIsOnTop) {
  PlaceOrderPanel(session);
  SetDetails(shop.order_info, "http://dl.test/f.zip", "");
  ReachPage(session, Page::kOrder);
  const PointF download = CentreOf(ClickAction::kDownload);
  // The order page's targets are gone once another page is drawn.
  ReachPage(session, Page::kScan);
  Click(static_cast<int32_t>(download.x), static_cast<int32_t>(download.y));
  EXPECT_TRUE(desktop.opened_urls.empty());

  // A phone text under the panel's button: the button takes the click.
  ReachPage(session, Page::kOrder);
  LayoutBlock phone_text =
      ButtonBlock("phone_text", static_cast<int32_t>(download.x) - 5, static_cast<int32_t>(download.y) - 5);
  phone_text.z_index = -1;
  session.layout.order.blocks.push_back(phone_text);
  Click(static_cast<int32_t>(download.x), static_cast<int32_t>(download.y));
  ASSERT_EQ(desktop.opened_urls.size(), 1u);
  EXPECT_EQ(desktop.opened_urls[0], "http://dl.test/f.zip");
  EXPECT_EQ(session.copy_click_id, "");

  // Drawn above the button, the text is what is clicked.
  session.layout.order.blocks.back().z_index = 1;
  Click(static_cast<int32_t>(download.x), static_cast<int32_t>(download.y));
  EXPECT_EQ(desktop.opened_urls.size(), 1u);
  EXPECT_EQ(session.copy_click_id, "phone_text");
}

TEST_F(UiClick, CopyNeedsTwoClicksWithin500ms) {
  ReachPage(session, Page::kOrder);
  session.phone = "13800138000";
  session.order_no = "N42";
  const Tick t = clock_now;
  Click(20, 305);  // first click on the phone text
  EXPECT_EQ(desktop.clipboard, "");
  EXPECT_EQ(Toast(session), "");
  clock_now = t + 500;
  Click(20, 305);  // second, within 500 ms
  EXPECT_EQ(desktop.clipboard, "13800138000");
  EXPECT_EQ(Toast(session), "已复制手机号");

  desktop.clipboard.clear();
  clock_now = t + 600;
  Click(20, 305);  // a third click starts a new pair
  EXPECT_EQ(desktop.clipboard, "");

  clock_now = t + 700;
  Click(20, 335);  // another text: a first click again
  EXPECT_EQ(desktop.clipboard, "");
  clock_now = t + 1201;
  Click(20, 335);  // 501 ms later: still a first click
  EXPECT_EQ(desktop.clipboard, "");
  clock_now = t + 1300;
  Click(20, 335);
  EXPECT_EQ(desktop.clipboard, "N42");
  EXPECT_EQ(Toast(session), "已复制订单号");
}

TEST_F(UiClick, CopyOfAnEmptyValueShowsNothing) {
  ReachPage(session, Page::kOrder);
  session.order_no = "";
  Click(20, 335);
  clock_now += 100;
  Click(20, 335);
  EXPECT_TRUE(desktop.clipboard_writes.empty());
  EXPECT_EQ(Toast(session), "");
}

TEST_F(UiClick, CopyTextWithoutIdStillNeedsTwoClicks) {
  ReachPage(session, Page::kOrder);
  session.phone = "13800138000";
  session.layout.order.blocks[0].id = "";
  Click(20, 305);
  EXPECT_TRUE(desktop.clipboard_writes.empty());
  clock_now += 100;
  Click(20, 305);
  EXPECT_EQ(desktop.clipboard, "13800138000");
  desktop.clipboard.clear();
  clock_now += 100;
  Click(20, 305);
  EXPECT_EQ(desktop.clipboard, "");
}

TEST_F(UiClick, CopyClickKeepsTheInputFocus) {
  ReachPage(session, Page::kOrder);
  widgets.focused_input = "phone";
  Click(20, 305);
  EXPECT_EQ(widgets.focused_input, "phone");
  Click(700, 500);  // nothing there: the click reaches the inputs, which lose the focus
  EXPECT_EQ(widgets.focused_input, "");
}

TEST_F(UiClick, OrderPageButtons) {
  const struct {
    const char* type;
    const char* card;
    const char* download;
    const char* opened;
    const char* clipboard;
    const char* toast;
  } cases[] = {
      {"copy_card_button", "CARD-9", "", "", "CARD-9", "卡密已复制"},
      // Without a card the card button is hidden, so the click goes on to the inputs.
      {"copy_card_button", "", "", "", "", ""},
      {"download_button", "", "http://dl.test/x", "http://dl.test/x", "", ""},
      {"download_button", "", "", "", "", "下载链接尚未就绪，请稍后再试"},
      {"service_button_order", "", "", "https://help.example.com/chat", "", ""},
      {"copy_service_button", "", "", "", "https://help.example.com/chat", "客服链接已复制"},
      {"copy_download_button", "", "http://dl.test/x", "", "http://dl.test/x", "下载链接已复制"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    FakeDesktop fresh;
    ui.desktop = &fresh;
    session.toast_message.clear();
    ReachPage(session, Page::kOrder);
    session.layout.order.blocks = {ButtonBlock(c.type, 10, 400)};
    SetDetails(shop.order_info, c.download, c.card);
    {
      // The download buttons show on an order that is not a card order.
      EditDeliveredDetails(shop.order_info, [&](OrderDetails& d) {
        d.loaded = true;
        d.is_card_order = std::string(c.type) == "copy_card_button";
      });
    }
    widgets.focused_input = "phone";
    Click(50, 410);
    EXPECT_EQ(FirstOpened(fresh), c.opened);
    EXPECT_EQ(fresh.clipboard, c.clipboard);
    EXPECT_EQ(Toast(session), c.toast);
    const bool shown = std::string(c.type) != "copy_card_button" || c.card[0] != '\0';
    EXPECT_EQ(widgets.focused_input, shown ? "phone" : "");  // a shown button ends the click
  }
}

TEST_F(UiClick, LinkButtons) {
  const struct {
    Page page;
    const char* type;
    const char* action;
    const char* action_url;
    const char* service_url;
    const char* opened;
    bool warning;
    Page page_after;
  } cases[] = {
      {Page::kHome, "service_button", "", "https://a.test", "https://s.test", "https://a.test", false, Page::kHome},
      {Page::kHome, "contact_service", "", "", "https://s.test", "https://s.test", false, Page::kHome},
      {Page::kHome, "service_button", "", "", "", "", true, Page::kHome},
      {Page::kHome, "button", "open_url", "https://a.test", "", "https://a.test", false, Page::kHome},
      {Page::kOrder, "submit_button", "open_url", "", "https://s.test", "https://s.test", false, Page::kOrder},
      {Page::kScan, "button", "open_url", "https://a.test", "", "https://a.test", false, Page::kScan},  // no way back
      {Page::kScan, "button", "", "https://a.test", "", "", false, Page::kHome},  // the back button
      {Page::kScan, "service_button", "", "", "", "", true, Page::kScan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.page) << " " << c.type << " " << c.action);
    FakeDesktop fresh;
    ui.desktop = &fresh;
    ReachPage(session, c.page);
    session.config.service_url = c.service_url;
    LayoutBlock block = ButtonBlock(c.type, 600, 500);
    block.action = c.action;
    block.action_url = c.action_url;
    for (LayoutPage* page : {&session.layout.home, &session.layout.scan, &session.layout.order}) {
      page->blocks = {block};
    }
    Click(650, 510);
    EXPECT_EQ(FirstOpened(fresh), c.opened);
    if (c.warning) {
      ASSERT_EQ(fresh.boxes.size(), 1u);
      EXPECT_EQ(fresh.boxes[0].text, "客服链接未配置");
      EXPECT_EQ(fresh.boxes[0].caption, "提示");
      EXPECT_EQ(fresh.boxes[0].icon, MessageIcon::kWarning);
      EXPECT_EQ(fresh.boxes[0].owner, session.main_window);
    } else {
      EXPECT_TRUE(fresh.boxes.empty());
    }
    EXPECT_EQ(session.page(), c.page_after);
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFreedForReal = true;
#else
constexpr bool kFreedForReal = false;
#endif

// The widgets and targets of the last frame, owned as the render context owns them. Replace()
// is what a re-created graphics device does to them. Under ASan the old ones are freed, so that
// any later touch is reported; elsewhere they stay allocated, emptied and marked, so that a
// later touch shows as a changed mark.
struct ReplaceableFrame {
  static constexpr const char* kMark = "replaced";
  std::unique_ptr<WidgetState> widgets;
  std::unique_ptr<PageHits> hits;

  void Replace() {
    if (kFreedForReal) {
      widgets.reset();
      hits.reset();
      return;
    }
    *widgets = WidgetState{};
    widgets->focused_input = kMark;
    widgets->focused_dropdown = kMark;
    widgets->inputs[kMark].text = kMark;
    *hits = PageHits{};
  }
  bool TouchedAfterReplace() const {
    if (kFreedForReal) return false;  // ASan has reported any touch already
    return widgets->focused_input != kMark || widgets->focused_dropdown != kMark || widgets->mouse_up_pending ||
           widgets->inputs.size() != 1;
  }
};

// A message box runs a message loop of its own, where a frame may find the graphics device
// lost and re-create it with a new render context. The click that showed the box touches
// nothing of the old context afterwards, whatever lies under the button.
TEST_F(UiClick, NothingOfTheFrameIsTouchedAfterAMessageBox) {
  const struct {
    Page page;
    const char* type;
    const char* action;
    const char* action_url;
    const char* service_url;
    const char* download_link;
    const char* copied;  // the link put on the clipboard for the buyer to paste
  } cases[] = {
      // the shell cannot open the link
      {Page::kHome, "button", "open_url", "https://a.test", "", "", "https://a.test"},
      {Page::kScan, "button", "open_url", "https://a.test", "", "", "https://a.test"},
      {Page::kOrder, "submit_button", "open_url", "https://a.test", "", "", "https://a.test"},
      // a link that is not given to the shell at all
      {Page::kHome, "service_button", "", "file:///C:/x.exe", "", "", "file:///C:/x.exe"},
      // no link configured: the warning
      {Page::kHome, "service_button", "", "", "", "", ""},
      {Page::kScan, "contact_service", "", "", "", "", ""},
      // the order page's own button, which ends the click
      {Page::kOrder, "download_button", "", "", "", "https://dl.test/x", "https://dl.test/x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.page) << " " << c.type);
    FakeDesktop fresh;
    fresh.open_result = OpenUrlResult{false, 2};
    ui.desktop = &fresh;
    ReachPage(session, c.page);
    session.config.service_url = c.service_url;
    SetDetails(shop.order_info, c.download_link, "");
    EditDeliveredDetails(shop.order_info, [](OrderDetails& d) {
      d.loaded = true;
      d.is_card_order = false;
    });
    // The button lies over an input and a dropdown, which the rest of the click would reach.
    LayoutBlock input = ButtonBlock("phone_input", 100, 100);
    LayoutBlock dropdown = ButtonBlock("dropdown", 100, 100);
    LayoutBlock button = ButtonBlock(c.type, 100, 100);
    button.action = c.action;
    button.action_url = c.action_url;
    for (LayoutPage* page : {&session.layout.home, &session.layout.scan, &session.layout.order}) {
      page->blocks = {input, dropdown, button};
    }
    DrawFrame();
    ReplaceableFrame frame{std::make_unique<WidgetState>(widgets), std::make_unique<PageHits>(context.hits)};
    ui.widgets = frame.widgets.get();
    ui.hits = frame.hits.get();
    fresh.on_message_box = [&frame] { frame.Replace(); };

    HandleClick(ui, 150, 110, clock_now);
    ASSERT_EQ(fresh.boxes.size(), 1u);
    EXPECT_EQ(fresh.clipboard, c.copied);
    EXPECT_FALSE(frame.TouchedAfterReplace());
    ui.widgets = &widgets;
    ui.hits = &context.hits;
  }
}

TEST_F(UiClick, BackButtonResetsTheOrder) {
  ReachScanPage("W1");
  session.order_discount_level = 2;
  session.pending_channel = "alipay";
  SetRuntimePicture(pictures, kRuntimeQrPicture, std::string(80, 'q'));
  // A channel option under the back button must not start an order on the home page.
  LayoutBlock selector = ButtonBlock("payment_method_icon", 0, 0);
  selector.z_index = -1;
  session.layout.scan.blocks.push_back(selector);
  const int creates = Count("create_order");
  Click(kBackX, kBackY);
  EXPECT_EQ(session.page(), Page::kHome);
  EXPECT_EQ(session.order_no, "");
  EXPECT_EQ(session.order_discount_level, 0);
  EXPECT_EQ(session.pending_channel, "");
  EXPECT_EQ(session.pay_channel, "wechat");
  EXPECT_EQ(GetRuntimePicture(pictures, kRuntimeQrPicture), "");
  EXPECT_EQ(Count("create_order"), creates);
  EXPECT_EQ(session.phone, "13800138000");
}

TEST_F(UiClick, SubmitActsOnlyOnAnIdleHomePage) {
  hold_tasks = true;
  widgets.inputs["phone"].text = "13800138000";
  session.layout.scan.blocks.push_back(session.layout.home.blocks[2]);
  session.layout.order.blocks.push_back(session.layout.home.blocks[2]);
  for (Page page : {Page::kScan, Page::kOrder}) {
    ReachPage(session, page);
    Click(kSubmitX, kSubmitY);
    EXPECT_EQ(session.submit_state(), SubmitState::kIdle) << static_cast<int>(page);
  }
  ReachSubmit(session, SubmitState::kOpeningScan);
  Click(kSubmitX, kSubmitY);
  EXPECT_EQ(session.submit_state(), SubmitState::kOpeningScan);
  EXPECT_TRUE(held.empty());

  ReachSubmit(session, SubmitState::kIdle);
  Click(kSubmitX, kSubmitY);
  EXPECT_EQ(session.submit_state(), SubmitState::kLookingUp);
  // The second click of a double click is absorbed (the state is no longer idle).
  clock_now += 200;
  Click(kSubmitX, kSubmitY);
  EXPECT_EQ(held.size(), 1u);
}

TEST_F(UiClick, HiddenServiceButtonIsSkipped) {
  LayoutBlock service = ButtonBlock("service_button", 600, 500);
  service.visible_when = "show_service_button_non_order";
  LayoutBlock under = ButtonBlock("button", 600, 500);
  under.action = "open_url";
  under.action_url = "https://under.test";
  session.layout.home.blocks = {under, service};

  session.config.show_service_button_non_order = false;
  Click(650, 510);
  ASSERT_EQ(desktop.opened_urls.size(), 1u);
  EXPECT_EQ(desktop.opened_urls[0], "https://under.test");

  session.config.show_service_button_non_order = true;
  Click(650, 510);
  ASSERT_EQ(desktop.opened_urls.size(), 2u);
  EXPECT_EQ(desktop.opened_urls[1], "https://help.example.com/chat");
}

// Of overlapping buttons the one drawn last, on top, acts; the one below does not.
TEST_F(UiClick, OnlyTheTopmostDrawnButtonActs) {
  LayoutBlock plain = ButtonBlock("button", 600, 500);  // does nothing on the home page
  LayoutBlock service = ButtonBlock("service_button", 600, 500);
  session.layout.home.blocks = {plain, service};
  Click(650, 510);
  EXPECT_EQ(desktop.opened_urls.size(), 1u);

  session.layout.home.blocks = {service, plain};
  Click(650, 510);
  EXPECT_EQ(desktop.opened_urls.size(), 1u);

  service.z_index = 1;  // the stacking order decides, not the list
  session.layout.home.blocks = {service, plain};
  Click(650, 510);
  EXPECT_EQ(desktop.opened_urls.size(), 2u);
}

TEST_F(UiClick, QrRefresh) {
  ReachScanPage("W1");
  Reply("create_order", CreatedReply("W2"));
  const int creates = Count("create_order");
  clock_now += 1000;

  Click(400, 260);  // not expired: nothing
  EXPECT_EQ(Count("create_order"), creates);

  ReachPurchase(session, Page::kScan, OrderPhase::kExpired);
  Click(460, 260);  // beside the button
  EXPECT_EQ(Count("create_order"), creates);

  hold_tasks = true;
  Click(400, 260);
  EXPECT_FALSE(session.qr_expired());
  EXPECT_TRUE(session.order_creating());
  EXPECT_EQ(session.qr_shown_at, 0u);
  EXPECT_EQ(session.qr_matrix_size, 0);  // the expired code is gone
  EXPECT_EQ(session.order_no, "W1");     // kept until the new order arrives
  EXPECT_EQ(held.size(), 1u);

  // While the order is being created there is no expired code to refresh: a click there does nothing.
  clock_now += 1000;
  Click(400, 260);
  EXPECT_EQ(held.size(), 1u);
  RunHeldTasks();
  hold_tasks = false;
  TickAt(clock_now + 16);
  EXPECT_EQ(session.order_no, "W2");
  EXPECT_EQ(session.qr_shown_at, clock_now);

  // Debounce: a refresh within 500 ms of the last one does nothing.
  ReachPurchase(session, Page::kScan, OrderPhase::kExpired);
  session.last_refresh_at = clock_now;
  clock_now += 499;
  Click(400, 260);
  EXPECT_EQ(Count("create_order"), creates + 1);
  EXPECT_TRUE(session.qr_expired());
  clock_now += 1;
  Click(400, 260);
  EXPECT_EQ(Count("create_order"), creates + 2);
}

TEST_F(UiClick, QrRefreshWithPhoneOnCoolDownShowsAToast) {
  ReachScanPage("W1");
  ReachPurchase(session, Page::kScan, OrderPhase::kExpired);
  BlockPhone(shop.cooldowns, session.phone, clock_now);
  clock_now += 1000;
  const int creates = Count("create_order");
  Click(400, 260);
  EXPECT_EQ(Toast(session), "网络错误，请稍后再试");
  EXPECT_TRUE(session.qr_expired());
  EXPECT_FALSE(session.order_creating());
  EXPECT_EQ(Count("create_order"), creates);
  EXPECT_EQ(session.last_refresh_at, clock_now);
}

TEST_F(UiClick, PaymentMethods) {
  LayoutBlock selector = ButtonBlock("payment_method_icon", 600, 100);  // options at y 100 and 150
  session.layout.scan.blocks.push_back(selector);
  ReachScanPage("W1");
  Reply("create_order", CreatedReply("A1"));
  clock_now += 1000;
  session.config.alipay_enabled = false;
  Click(650, 170);  // only one option is drawn
  EXPECT_EQ(session.pay_channel, "wechat");

  session.config.alipay_enabled = true;
  Click(650, 170);
  EXPECT_EQ(session.pay_channel, "alipay");
  EXPECT_EQ(LastParam("create_order", "pay_channel"), "alipay");

  // After a page change and before the next frame, the scan page's targets act no more.
  TickAt(clock_now + 16);  // the new order is taken over
  clock_now += 1000;
  ReachPage(session, Page::kHome);
  ClickWithoutFrame(650, 120);
  EXPECT_EQ(session.pay_channel, "alipay");
  ReachPurchase(session, Page::kScan, OrderPhase::kShown);
  ClickWithoutFrame(650, 120);  // the frame's page again
  EXPECT_EQ(session.pay_channel, "wechat");
}

TEST_F(UiClick, InputsAndDropdownsFollowClicks) {
  Click(150, 120);  // the phone input
  EXPECT_EQ(widgets.focused_input, "phone");
  Click(150, 60);  // the dropdown opens...
  EXPECT_TRUE(widgets.dropdowns["version"].open);
  EXPECT_EQ(widgets.focused_input, "");
  Click(150, 60);  // ...and closes
  EXPECT_FALSE(widgets.dropdowns["version"].open);
  Click(150, 60);
  Click(700, 500);  // a click elsewhere closes it
  EXPECT_FALSE(widgets.dropdowns["version"].open);
}

TEST_F(UiClick, WithoutWidgetsTheWidgetStepsAreSkipped) {
  ui.widgets = nullptr;
  Click(150, 120);
  EXPECT_EQ(widgets.focused_input, "");
  EXPECT_FALSE(widgets.mouse_up_pending);
  Click(kSubmitX, kSubmitY);
  EXPECT_EQ(session.submit_state(), SubmitState::kShowingError);  // the number cannot be read
}

}  // namespace
}  // namespace flow_test
