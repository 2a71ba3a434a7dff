#include "flow_fixture.h"

#include <utility>

#include "fakes/form_body.h"
#include "frame/compose_frame.h"

namespace flow_test {

LayoutBlock Block(const std::string& type, const std::string& id, int32_t x, int32_t y, int32_t w,
                  int32_t h) {
  LayoutBlock block;
  block.type = type;
  block.id = id;
  block.x = x;
  block.y = y;
  block.w = w;
  block.h = h;
  return block;
}

void FlowTest::SetUp() {
  clock_now = 100000;
  shop.product = &session;
  shop.transport = &transport;
  shop.pictures = &pictures;
  shop.tick = &FlowTest::FakeTick;
  shop.start_thread = [this](std::function<void()> body) {
    if (hold_tasks) {
      held.push_back(std::move(body));
    } else {
      body();
    }
  };
  transport.SetHandler([this](const HttpExchange& exchange) {
    std::lock_guard<std::mutex> hold(script_lock_);
    if (exchange.post) {
      auto about = script_.find(FormAction(exchange.body) + " about " + FormField(exchange.body, "order_no"));
      if (about != script_.end()) return about->second;
    }
    auto found = script_.find(exchange.post ? FormAction(exchange.body) : exchange.url);
    return found == script_.end() ? HttpReply{} : found->second;
  });
  ui.session = &session;
  ui.shop = &shop;
  ui.desktop = &desktop;
  ui.widgets = &widgets;
  ui.hits = &context.hits;
  context.order_info = &shop.order_info;
  context.surface = &surface;
  session.main_window = reinterpret_cast<void*>(0x1234);
  session.product_code = "6";
  session.config.versions = {{11, "Basic", "19.90", 1}, {12, "Pro", "29.90", 2}, {13, "Max", "39.90", 3}};
  session.selected_version_id = 11;
  session.config.service_url = "https://help.example.com/chat";
  session.config.wechat_enabled = true;
  session.config.alipay_enabled = true;
  UseDefaultLayout();
}

void FlowTest::UseDefaultLayout(int32_t duration) {
  LayoutPage home;
  home.blocks.push_back(Block("dropdown", "version", 100, 50, 200, 30));
  home.blocks.push_back(Block("phone_input", "phone", 100, 100, 200, 40));
  home.blocks.push_back(Block("submit_button", "buy", 100, 200, 200, 40));
  LayoutBlock progress = Block("progress_bar", "progress", 100, 300, 300, 60);
  progress.duration = duration;
  home.blocks.push_back(progress);
  session.layout.home = home;

  LayoutPage scan;
  scan.blocks.push_back(Block("button", "back", 10, 10, 80, 30));
  scan.blocks.push_back(Block("qrcode_image", "qr", 300, 150, 200, 200));  // refresh at 345,249-455,285
  session.layout.scan = scan;

  LayoutPage order;
  order.blocks.push_back(Block("phone_text", "phone_t", 10, 300, 100, 20));
  order.blocks.push_back(Block("order_no_text", "order_t", 10, 330, 100, 20));
  order.blocks.push_back(Block("copy_card_button", "card", 10, 400, 100, 30));
  session.layout.order = order;
}

void FlowTest::DrawFrame(PointF cursor) {
  surface.ClearCommands();
  // These tests rewrite the layout and the configuration between frames, which the program
  // never does after start-up: the page kept from the last frame is made again.
  context.shown.drawn = false;
  ComposeFrame(context, session, clock_now, cursor);
}

PointF FlowTest::CentreOf(ClickAction action) {
  DrawFrame();
  for (auto it = context.hits.targets.rbegin(); it != context.hits.targets.rend(); ++it) {
    if (it->action != action) continue;
    return PointF{static_cast<float>(it->rect.left + it->rect.right) / 2,
                  static_cast<float>(it->rect.top + it->rect.bottom) / 2};
  }
  ADD_FAILURE() << "no target of action " << static_cast<int>(action);
  return PointF{-1000, -1000};
}

void FlowTest::Reply(const std::string& action, const std::string& body) {
  std::lock_guard<std::mutex> hold(script_lock_);
  script_[action] = MakeReply(200, body);
}

void FlowTest::ReplyAbout(const std::string& action, const std::string& order_no, const std::string& body) {
  std::lock_guard<std::mutex> hold(script_lock_);
  script_[action + " about " + order_no] = MakeReply(200, body);
}

std::vector<std::string> FlowTest::Params(const std::string& action, const std::string& name) const {
  std::vector<std::string> values;
  for (const HttpExchange& exchange : transport.Exchanges()) {
    if (FormAction(exchange.body) == action) values.push_back(FormField(exchange.body, name));
  }
  return values;
}

void FlowTest::Fail(const std::string& action) {
  std::lock_guard<std::mutex> hold(script_lock_);
  script_.erase(action);
}

std::vector<std::string> FlowTest::Actions() const {
  std::vector<std::string> actions;
  for (const HttpExchange& exchange : transport.Exchanges()) actions.push_back(FormAction(exchange.body));
  return actions;
}

int FlowTest::Count(const std::string& action) const {
  int count = 0;
  for (const std::string& asked : Actions()) count += asked == action;
  return count;
}

std::string FlowTest::LastParam(const std::string& action, const std::string& name) const {
  std::string value;
  for (const HttpExchange& exchange : transport.Exchanges()) {
    if (FormAction(exchange.body) == action) value = FormField(exchange.body, name);
  }
  return value;
}

void FlowTest::RunHeldTasks() {
  while (!held.empty()) {
    std::function<void()> body = std::move(held.front());
    held.pop_front();
    body();
  }
}

void FlowTest::RunHeldTask(size_t index) {
  ASSERT_LT(index, held.size());
  std::function<void()> body = std::move(held[index]);
  held.erase(held.begin() + static_cast<std::ptrdiff_t>(index));
  body();
}

void FlowTest::TickAt(Tick at) {
  clock_now = at;
  OnTick(ui, clock_now);
}

void FlowTest::RunUntil(Tick until) {
  while (static_cast<int32_t>(until - clock_now) > 16) TickAt(clock_now + 16);
  if (static_cast<int32_t>(until - clock_now) > 0) TickAt(until);
}

void FlowTest::Submit(const std::string& phone) {
  widgets.inputs["phone"].text = phone;
  Click(kSubmitX, kSubmitY);
}

void FlowTest::ReachScanPage(const std::string& order_no) {
  Reply("check_order", LookupReply(false));
  Reply("create_order", CreatedReply(order_no));
  Submit("13800138000");
  const Tick start = clock_now;
  TickAt(start + 1000);  // the animation has run its length: no order, state 3
  // The scan delay has passed: the scan page opens and the creation starts; it runs inline,
  // so the same tick's StepOrderCreated takes the order over.
  TickAt(start + 2000);
  ASSERT_EQ(session.page(), Page::kScan);
  ASSERT_EQ(session.order_no, order_no);
}

}  // namespace flow_test
