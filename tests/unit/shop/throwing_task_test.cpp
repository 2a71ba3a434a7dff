// A task left by an exception (here: no memory for its exchange's helper thread) must leave
// every flag as a failed run leaves it, so that the next start of its kind goes through.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <new>
#include <string>

#include "order_task_fixture.h"

namespace {

const std::string kPhone = "13800138000";

struct ThrowingTaskCase {
  const char* name;
  std::function<void(ShopContext&)> start;
  // The flags as a failed run of the task leaves them.
  std::function<void(SessionState&)> expect_failed;
  // A reply that makes the task succeed, and what success looks like.
  const char* good_reply;
  std::function<void(SessionState&)> expect_succeeded;
};

const ThrowingTaskCase kCases[] = {
    {"order lookup", [](ShopContext& ctx) { StartOrderLookup(ctx, kPhone); },
     [](SessionState& s) {
       EXPECT_TRUE(s.lookup.done.load());
       EXPECT_FALSE(s.lookup.found.load());
     },
     R"({"code":0,"data":{"exists":true,"order_no":"A1"}})",
     [](SessionState& s) { EXPECT_TRUE(s.lookup.found.load()); }},
    {"create order", [](ShopContext& ctx) { StartCreateOrder(ctx, kPhone, 7, "wechat", 0); },
     [](SessionState& s) {
       EXPECT_FALSE(s.create.running.load());
       EXPECT_TRUE(s.create.done.load());
       EXPECT_FALSE(s.create.ok.load());
     },
     R"({"code":0,"data":{"order_no":"NO1"}})", [](SessionState& s) { EXPECT_TRUE(s.create.ok.load()); }},
    {"pay check", [](ShopContext& ctx) { StartPayCheck(ctx, "NO1"); },
     [](SessionState& s) {
       EXPECT_FALSE(s.pay_check.running.load());
       EXPECT_TRUE(s.pay_check.done.load());
       EXPECT_EQ(s.pay_check.status.load(), 0);
     },
     R"({"code":0,"data":{"pay_status":1}})", [](SessionState& s) { EXPECT_EQ(s.pay_check.status.load(), 1); }},
    {"order details", [](ShopContext& ctx) { StartOrderInfo(ctx, "NO1", kPhone); },
     [](SessionState& s) {
       std::lock_guard<std::mutex> hold(s.order_info.lock);
       EXPECT_FALSE(s.order_info.running);
       EXPECT_FALSE(s.order_info.details.loaded);
     },
     R"({"code":0,"data":{"order":{"card_content":"C1"}}})",
     [](SessionState& s) {
       std::lock_guard<std::mutex> hold(s.order_info.lock);
       EXPECT_TRUE(s.order_info.details.loaded);
     }},
    {"QR picture",
     [](ShopContext& ctx) { StartQrPictureDownload(ctx, "weixin://1", "http://img.test/1.png"); },
     [](SessionState& s) {
       EXPECT_FALSE(s.qr_picture.fetching.load());
       std::lock_guard<std::mutex> hold(s.qr_picture.lock);
       EXPECT_EQ(s.qr_picture.url, "");
     },
     "a picture of at least sixty-four bytes, as the QR picture download asks for",
     [](SessionState& s) {
       std::lock_guard<std::mutex> hold(s.qr_picture.lock);
       EXPECT_EQ(s.qr_picture.url, "weixin://1");
     }},
};

class ThrowingTaskTest : public OrderTaskTest {};

TEST_F(ThrowingTaskTest, LeavesEveryFlagAsAFailedRunAndTheNextStartGoesThrough) {
  for (const ThrowingTaskCase& c : kCases) {
    SCOPED_TRACE(c.name);
    transport.SetHelperStart([](std::function<void()>) { throw std::bad_alloc(); });
    c.start(ctx);
    c.expect_failed(session);
    EXPECT_EQ(session.pending_tasks.load(), 0);

    transport.SetHelperStart(nullptr);
    transport.PushStatus(200, c.good_reply);
    c.start(ctx);
    c.expect_succeeded(session);
  }
}

}  // namespace
