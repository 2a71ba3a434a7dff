#pragma once
// A whole purchase on a fake clock: the session with a small layout, a scripted shop behind
// FakeTransport (one reply per action), a FakeDesktop and the widget state. Shop tasks start
// through the context's thread start: inline by default, so a task has finished when its
// starter returns; with `hold_tasks` they wait in a queue until the test runs them, which
// shows the page flow with a task in flight. Nothing waits on real time.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/fake_desktop.h"
#include "fakes/fake_transport.h"
#include "frame/render_context.h"
#include "gfx/recording_surface.h"
#include "images/runtime_pictures.h"
#include "purchase/click_actions.h"
#include "purchase/tick.h"
#include "purchase/ui_context.h"
#include "session/session_state.h"
#include "shop/order_tasks.h"
#include "widgets/widget_state.h"

namespace flow_test {

// Replies of the scripted shop, by action.
inline std::string LookupReply(bool exists, const std::string& order_no = "") {
  if (!exists) return R"({"code":0,"data":{"exists":false}})";
  return R"({"code":0,"data":{"exists":true,"order_no":")" + order_no + R"("}})";
}
inline std::string CreatedReply(const std::string& order_no, bool with_matrix = true) {
  std::string data = R"("order_no":")" + order_no + R"(","qrcode_url":"weixin://pay/)" + order_no +
                     R"(","qrcode_image_url":"http://shop.test/qr/)" + order_no + R"(.png")";
  if (with_matrix) data += R"(,"qrcode_matrix":{"size":2,"rows":["10","01"]})";
  return R"({"code":0,"data":{)" + data + "}}";
}
inline std::string PayReply(int status) {
  return R"({"code":0,"data":{"pay_status":)" + std::to_string(status) + "}}";
}
inline std::string OrderInfoReply(const std::string& link, const std::string& card = "") {
  return R"({"code":0,"data":{"order":{"is_card_order":)" + std::string(card.empty() ? "0" : "1") +
         R"(,"card_content":")" + card + R"(","pay_link":")" + link +
         R"(","version_name":"Pro","amount":9.9}}})";
}
inline std::string RefusedReply(const std::string& msg_member) { return R"({"code":1)" + msg_member + "}"; }

// A block of `type` and `id` in the box (x, y, w, h).
LayoutBlock Block(const std::string& type, const std::string& id, int32_t x, int32_t y, int32_t w, int32_t h);

class FlowTest : public ::testing::Test {
 public:
  static inline uint32_t clock_now = 0;  // the fake tick, also read by task code
  static uint32_t FakeTick() { return clock_now; }

 protected:
  void SetUp() override;

  // Builds a layout: home with version dropdown, phone input, submit button and a progress
  // block of `duration` seconds; scan with a back button; order with the copy texts.
  void UseDefaultLayout(int32_t duration = 2);

  // Scripted shop: every exchange answers the reply set for its action, a GET the one set for
  // its address (failure when none).
  void Reply(const std::string& action_or_url, const std::string& body);
  void Fail(const std::string& action);
  // The reply to `action` about order `order_no` alone (its "order_no" parameter), before the
  // action's own reply; Fail(action) does not remove it.
  void ReplyAbout(const std::string& action, const std::string& order_no, const std::string& body);
  // The values of the form parameter `name` of every exchange of `action`, in order.
  std::vector<std::string> Params(const std::string& action, const std::string& name) const;
  // The actions asked so far, in order, and how many times one was asked.
  std::vector<std::string> Actions() const;
  int Count(const std::string& action) const;
  // The form parameter `name` of the last exchange of `action` ("" when none).
  std::string LastParam(const std::string& action, const std::string& name) const;

  // Runs the tasks started while `hold_tasks` was set, oldest first (and those they start).
  void RunHeldTasks();
  // Runs one held task only, by its place in the queue (0: the oldest).
  void RunHeldTask(size_t index = 0);

  // Sets the clock and runs one tick.
  void TickAt(Tick at);
  // Ticks every 16 ms from the current clock up to and including `until`.
  void RunUntil(Tick until);
  // Draws a frame of the session's page, as the window does before the buyer can click, with
  // the pointer at `cursor` (outside the window unless told).
  void DrawFrame(PointF cursor = PointF{-100, -100});
  // A frame, then the release at (x, y): what is clicked is what that frame drew.
  void Click(int32_t x, int32_t y) {
    DrawFrame();
    ClickWithoutFrame(x, y);
  }
  // The release alone, on the targets of the last frame drawn.
  void ClickWithoutFrame(int32_t x, int32_t y) { HandleClick(ui, x, y, clock_now); }
  // The centre of the topmost target of `action` in a fresh frame; fails the test when none.
  PointF CentreOf(ClickAction action);
  void ClickOn(ClickAction action) {
    const PointF at = CentreOf(action);
    ClickWithoutFrame(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
  }

  // Types the phone number into the home page's input and presses the submit button.
  void Submit(const std::string& phone);
  // From a fresh session to the scan page showing order `order_no` (lookup found nothing).
  void ReachScanPage(const std::string& order_no);

  SessionState session;
  FakeTransport transport;
  RuntimePictures pictures;
  FakeDesktop desktop;
  RecordingSurface surface;
  RenderContext context;
  WidgetState& widgets = context.widgets;
  ShopContext shop;
  UiContext ui;
  bool hold_tasks = false;
  std::deque<std::function<void()>> held;

  // Where the test layout puts things.
  static constexpr int32_t kSubmitX = 150, kSubmitY = 220;
  static constexpr int32_t kBackX = 20, kBackY = 20;

 private:
  mutable std::mutex script_lock_;
  std::map<std::string, HttpReply> script_;
};

}  // namespace flow_test
