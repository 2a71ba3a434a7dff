// A task left by an exception (here: no memory for its exchange's helper thread) must leave
// its slot as a failed run leaves it, so that the next start of its kind goes through.

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <string>

#include "order_task_fixture.h"

namespace {

const std::string kPhone = "13800138000";

struct ThrowingTaskCase {
  const char* name;
  // Called twice on the same context, first with a helper start that throws and then with one that
  // works, so it has to be repeatable.
  std::function<void(ShopContext&)> start;
  // The slot as a failed run of the task leaves it.
  std::function<void(ShopContext&)> expect_failed;
  // A reply that makes the task succeed, and what success looks like.
  const char* good_reply;
  // Checks a value that the failed run cannot leave behind, so a result left over from the first
  // start does not pass for success.
  std::function<void(ShopContext&)> expect_succeeded;
};

const ThrowingTaskCase kCases[] = {
    {"order lookup", [](ShopContext& ctx) { StartOrderLookup(ctx, kPhone); },
     [](ShopContext& ctx) {
       // A failed ASSERT in these lambdas leaves only the lambda; the test body goes on with the
       // second start.
       const std::optional<OrderLookup> lookup = ctx.lookup.Peek();
       ASSERT_TRUE(lookup);
       EXPECT_FALSE(lookup->found);
     },
     R"({"code":0,"data":{"exists":true,"order_no":"A1"}})",
     [](ShopContext& ctx) { EXPECT_TRUE(ctx.lookup.Peek().value_or(OrderLookup{}).found); }},
    {"create order", [](ShopContext& ctx) { StartCreateOrder(ctx, kPhone, 7, "wechat", 0); },
     [](ShopContext& ctx) {
       EXPECT_FALSE(ctx.create.Running());
       const std::optional<CreatedOrder> created = ctx.create.Peek();
       ASSERT_TRUE(created);
       EXPECT_EQ(created->order_no, "");
     },
     R"({"code":0,"data":{"order_no":"NO1"}})",
     [](ShopContext& ctx) { EXPECT_EQ(ctx.create.Peek().value_or(CreatedOrder{}).order_no, "NO1"); }},
    {"pay check", [](ShopContext& ctx) { StartPayCheck(ctx, "NO1"); },
     [](ShopContext& ctx) {
       EXPECT_FALSE(ctx.pay_check.Running());
       // A failed check still publishes a result, the value 0, where a paid order gives 1.
       EXPECT_EQ(ctx.pay_check.Peek(), std::optional<int32_t>(0));
     },
     R"({"code":0,"data":{"pay_status":1}})",
     [](ShopContext& ctx) { EXPECT_EQ(ctx.pay_check.Peek(), std::optional<int32_t>(1)); }},
    {"order details", [](ShopContext& ctx) { StartOrderInfo(ctx, "NO1", kPhone); },
     [](ShopContext& ctx) {
       EXPECT_FALSE(ctx.order_info.slot.Running());
       EXPECT_FALSE(PublishedOrderDetails(ctx.order_info).loaded);
     },
     R"({"code":0,"data":{"order":{"card_content":"C1"}}})",
     [](ShopContext& ctx) { EXPECT_TRUE(PublishedOrderDetails(ctx.order_info).loaded); }},
    {"QR picture",
     [](ShopContext& ctx) { StartQrPictureDownload(ctx, "weixin://1", "http://img.test/1.png"); },
     [](ShopContext& ctx) {
       // Unlike the tasks above, a failed download publishes nothing, so the slot is idle and also
       // empty.
       EXPECT_FALSE(ctx.qr_picture.Running());
       EXPECT_FALSE(ctx.qr_picture.Peek());
     },
     "a picture of at least sixty-four bytes, as the QR picture download asks for",
     [](ShopContext& ctx) {
       EXPECT_EQ(ctx.qr_picture.Peek().value_or(QrPictureWish{}).identity, "weixin://1");
     }},
};

class ThrowingTaskTest : public OrderTaskTest {};

TEST_F(ThrowingTaskTest, LeavesEveryFlagAsAFailedRunAndTheNextStartGoesThrough) {
  // The cases share one context and transport, so whatever a case leaves behind is still there for
  // the next one.
  for (const ThrowingTaskCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Throws at the point where the transport would start its helper, so the exception leaves
    // through the running task.
    transport.SetHelperStart([](std::function<void()>) { throw std::bad_alloc(); });
    c.start(ctx);
    // Looks at the slot without waiting, which holds only if the task has ended by the time start
    // returns.
    c.expect_failed(ctx);
    EXPECT_EQ(ctx.lifecycle.pending.load(), 0);

    // Takes the throwing hook away before the second start; otherwise that run would fail like the
    // first and never use the reply queued below.
    transport.SetHelperStart(nullptr);
    transport.PushStatus(200, c.good_reply);
    c.start(ctx);
    c.expect_succeeded(ctx);
  }
}

}  // namespace
