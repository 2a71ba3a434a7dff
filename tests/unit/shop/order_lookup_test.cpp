/*
 * Runs StartOrderLookup against scripted replies and checks the answer left in ctx.lookup and the
 * cool-down of the phone number. A start clears the previous answer, the task posts the request,
 * and an answer is published even when the request or the thread start fails. A numeric refusal
 * also blocks the number, independently of what was found. Unlike the order details and the pay
 * check, a new lookup may start while an older one is outstanding; the newest one then owns the
 * slot. Overlaps are staged with real threads and a Gate, the rest runs inline.
 */
#include "shop/order_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "order_task_fixture.h"

namespace {

const std::string kPhone = "13800138000";

class OrderLookupTest : public OrderTaskTest {};

TEST_F(OrderLookupTest, SendsCodeAndPhoneUnencoded) {
  session.product_code = "4 2";  // not encoded for this action, unlike the others
  transport.PushStatus(200, R"({"code":0,"data":{"exists":false}})");
  ASSERT_TRUE(StartOrderLookup(ctx, kPhone));
  HttpExchange sent = OnlyExchange();
  EXPECT_EQ(sent.url, kShopUrl);
  EXPECT_TRUE(sent.post);
  EXPECT_EQ(sent.content_type, "application/x-www-form-urlencoded");
  EXPECT_EQ(sent.body, "action=check_order&code=4 2&phone=13800138000");
  EXPECT_EQ(sent.timeout_s, 10);
}

// The fields after body are expectations: found and order_no as published, and blocked for whether
// the phone number must be cooling down afterwards.
struct LookupCase {
  const char* name;
  int32_t status;  // 0: no response at all
  const char* body;
  bool found;
  const char* order_no;
  bool blocked;
};

class OrderLookupReplyTest : public OrderTaskTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(OrderLookupReplyTest, PublishesTheAnswer) {
  const LookupCase& c = GetParam();
  if (c.status == 0) {
    transport.PushFailure();
  } else {
    transport.PushStatus(c.status, c.body);
  }
  // Leaves an answer that says found, so a failing lookup that published nothing new could not
  // pass for "not found".
  LeaveResult(ctx.lookup, OrderLookup{true, "left over"});
  ASSERT_TRUE(StartOrderLookup(ctx, kPhone));
  const std::optional<OrderLookup> lookup = ctx.lookup.Peek();
  ASSERT_TRUE(lookup);
  EXPECT_EQ(lookup->found, c.found);
  EXPECT_EQ(lookup->order_no, c.order_no);
  // Asks for the last millisecond of the period, so a blocked case proves the full length of the
  // cool-down and not just that an entry was made.
  EXPECT_EQ(PhoneCoolingDown(ctx.cooldowns, kPhone, g_order_test_tick + kPhoneCooldownMs - 1), c.blocked);
  EXPECT_EQ(ctx.lifecycle.pending.load(), 0);
}

// The code and the data are judged separately: RefusedButExists reports A3 and blocks the number
// too. Only a JSON true counts as exists, so 1 and "true" mean not found, and the order number is
// then dropped even if the reply has one. With exists true but no usable number, the lookup stays
// found with an empty order_no. With status 500 the body is ignored, so it neither finds an order
// nor blocks the number.
INSTANTIATE_TEST_SUITE_P(
    OrderLookup, OrderLookupReplyTest,
    ::testing::Values(
        LookupCase{"Exists", 200, R"({"code":0,"data":{"exists":true,"order_no":"A1"}})", true, "A1", false},
        LookupCase{"DoesNotExist", 200, R"({"code":0,"data":{"exists":false,"order_no":"A1"}})", false, "",
                   false},
        LookupCase{"NamesIgnoreCase", 200, R"({"CODE":0,"Data":{"Exists":true,"ORDER_NO":"A2"}})", true, "A2",
                   false},
        LookupCase{"RefusedButExists", 200, R"({"code":3,"msg":"no","data":{"exists":true,"order_no":"A3"}})",
                   true, "A3", true},
        LookupCase{"RefusedWithoutData", 200, R"({"code":-1})", false, "", true},
        LookupCase{"CodeAsStringIsNoRefusal", 200, R"({"code":"1","data":{"exists":false}})", false, "",
                   false},
        LookupCase{"ExistsAsNumber", 200, R"({"code":0,"data":{"exists":1,"order_no":"A4"}})", false, "",
                   false},
        LookupCase{"ExistsAsString", 200, R"({"code":0,"data":{"exists":"true","order_no":"A5"}})", false, "",
                   false},
        LookupCase{"ExistsWithoutOrderNumber", 200, R"({"code":0,"data":{"exists":true}})", true, "", false},
        LookupCase{"OrderNumberNotAString", 200, R"({"code":0,"data":{"exists":true,"order_no":77}})", true,
                   "", false},
        LookupCase{"NotJson", 200, "<html>busy</html>", false, "", false},
        LookupCase{"EmptyBody", 200, "", false, "", false},
        LookupCase{"ServerErrorWithRefusalBody", 500, R"({"code":1,"data":{"exists":true,"order_no":"A6"}})",
                   false, "", false},
        LookupCase{"NoResponse", 0, "", false, "", false}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST_F(OrderLookupTest, StartClearsAnEarlierAnswer) {
  LeaveResult(ctx.lookup, OrderLookup{true, "A0"});
  Gate gate;
  transport.SetHandler([&](const HttpExchange&) {
    gate.Pass();
    return MakeReply(200, R"({"code":0,"data":{"exists":false}})");
  });
  UseThreads();
  ASSERT_TRUE(StartOrderLookup(ctx, kPhone));
  gate.WaitForArrivals(1);
  // The task is still held at the gate, so it must have been the start, not the new answer, that
  // removed A0.
  EXPECT_FALSE(ctx.lookup.Peek());
  gate.Open();
  // The answer comes from another thread after the gate opens, so it has to be waited for. Once it
  // is there the handler has returned and no longer uses the gate.
  ASSERT_TRUE(Eventually([&] { return ctx.lookup.Peek().has_value(); }));
  EXPECT_FALSE(ctx.lookup.Peek()->found);
}

// A lookup that answers after the buyer has submitted again (possibly another number) must
// not be taken for the new lookup's answer.
TEST_F(OrderLookupTest, LateAnswerOfAnOlderLookupIsDropped) {
  const std::string old_phone = "13900000001";
  Gate old_answer;
  // Tells the two requests apart by the number in the body: only the old one is held back, while
  // the new one is answered at once.
  transport.SetHandler([&](const HttpExchange& exchange) {
    if (exchange.body.find(old_phone) != std::string::npos) {
      old_answer.Pass();
      // Carries a refusal and an order together, so the test can see that the order is dropped
      // while the refusal still takes effect.
      return MakeReply(200, R"({"code":5,"data":{"exists":true,"order_no":"OLD"}})");
    }
    return MakeReply(200, R"({"code":0,"data":{"exists":false}})");
  });
  UseThreads();
  ASSERT_TRUE(StartOrderLookup(ctx, old_phone));
  // Makes sure that the old request is already waiting for its reply before the second lookup
  // starts.
  old_answer.WaitForArrivals(1);
  ASSERT_TRUE(StartOrderLookup(ctx, kPhone));
  ASSERT_TRUE(Eventually([&] { return ctx.lookup.Peek().has_value(); }));
  EXPECT_FALSE(ctx.lookup.Peek()->found);

  old_answer.Open();
  // Only after the old task has ended can the slot show whether its late answer got through.
  ASSERT_TRUE(AllTasksEnded());
  const std::optional<OrderLookup> lookup = ctx.lookup.Peek();
  ASSERT_TRUE(lookup);
  EXPECT_FALSE(lookup->found);
  EXPECT_EQ(lookup->order_no, "");
  // The refusal of the old number still puts that number on cool-down.
  EXPECT_TRUE(PhoneCoolingDown(ctx.cooldowns, old_phone, g_order_test_tick));
  EXPECT_FALSE(PhoneCoolingDown(ctx.cooldowns, kPhone, g_order_test_tick));
}

TEST_F(OrderLookupTest, RefusedThreadCountsAsNoOrderFound) {
  ctx.start_thread = RefuseThread;
  LeaveResult(ctx.lookup, OrderLookup{true, "left over"});
  EXPECT_FALSE(StartOrderLookup(ctx, kPhone));
  // The start returned false, yet the slot holds a "not found" answer, so a caller that waits on
  // the slot is not left without one.
  const std::optional<OrderLookup> lookup = ctx.lookup.Peek();
  ASSERT_TRUE(lookup);
  EXPECT_FALSE(lookup->found);
  EXPECT_EQ(lookup->order_no, "");
  EXPECT_FALSE(ctx.lookup.Running());
  EXPECT_EQ(transport.ExchangeCount(), 0u);
  // The shop never saw this request, so there is no refusal that could block the number.
  EXPECT_FALSE(PhoneCoolingDown(ctx.cooldowns, kPhone, g_order_test_tick));
}

TEST_F(OrderLookupTest, TaskWorksOnTheNumberGivenAtTheStart) {
  Gate gate;
  transport.SetHandler([&](const HttpExchange&) {
    gate.Pass();
    return MakeReply(200, R"({"code":1})");
  });
  UseThreads();
  std::string phone = kPhone;
  ASSERT_TRUE(StartOrderLookup(ctx, phone));
  // The caller's string changes while the task may still be building its request. Both the request
  // body and the later cool-down must use the number as it was at the call, so the task cannot
  // keep a reference to it.
  phone = "13999999999";
  gate.WaitForArrivals(1);
  gate.Open();
  ASSERT_TRUE(AllTasksEnded());
  EXPECT_NE(OnlyExchange().body.find(kPhone), std::string::npos);
  EXPECT_TRUE(PhoneCoolingDown(ctx.cooldowns, kPhone, g_order_test_tick));
  EXPECT_FALSE(PhoneCoolingDown(ctx.cooldowns, phone, g_order_test_tick));
}

}  // namespace
