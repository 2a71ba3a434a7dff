/*
 * Runs StartPayCheck against scripted replies and checks the single number it publishes in
 * ctx.pay_check. A reply that cannot be used publishes 0, the same value as an unpaid order, so a
 * reader of the slot cannot tell the two apart. One check may be outstanding at a time, and the
 * slot must be free again after each end, including a thread that could not be started.
 */
#include "shop/pay_check.h"

#include <gtest/gtest.h>

#include <string>

#include "order_task_fixture.h"

namespace {

class PayCheckTest : public OrderTaskTest {};

// The body is compared as a whole, so an additional field such as the phone number would fail the
// test.
TEST_F(PayCheckTest, SendsOnlyTheEncodedOrderNumber) {
  transport.PushStatus(200, R"({"code":0,"data":{"pay_status":0}})");
  ASSERT_TRUE(StartPayCheck(ctx, "NO 1/2"));
  HttpExchange sent = OnlyExchange();
  EXPECT_EQ(sent.url, kShopUrl);
  EXPECT_TRUE(sent.post);
  EXPECT_EQ(sent.body, "action=check_pay&order_no=NO%201%2F2");
  EXPECT_EQ(sent.timeout_s, 8);
}

// The last field is the number expected in the slot, whatever the HTTP status and body were.
struct StatusCase {
  const char* name;
  int32_t status;  // 0: no response at all
  const char* body;
  int32_t pay_status;
};

class PayCheckStatusTest : public PayCheckTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(PayCheckStatusTest, PublishesTheStatus) {
  const StatusCase& c = GetParam();
  if (c.status == 0) {
    transport.PushFailure();
  } else {
    transport.PushStatus(c.status, c.body);
  }
  // No case expects 7, so an old value that survived the check would be noticed.
  LeaveResult(ctx.pay_check, 7);  // whatever an earlier check left
  ASSERT_TRUE(StartPayCheck(ctx, "NO1"));
  EXPECT_EQ(ctx.pay_check.Peek(), std::optional<int32_t>(c.pay_status));
  EXPECT_FALSE(ctx.pay_check.Running());
  EXPECT_EQ(ctx.lifecycle.pending.load(), 0);
}

// A numeric pay_status is passed on unchanged, so 2 stays 2, but only with status 200, a numeric
// code of 0 and the value inside "data". Refused and ServerError both carry pay_status 1 and must
// still give 0, so that a failed request never reads as paid.
INSTANTIATE_TEST_SUITE_P(
    PayCheck, PayCheckStatusTest,
    ::testing::Values(StatusCase{"Paid", 200, R"({"code":0,"data":{"pay_status":1}})", 1},
                      StatusCase{"Unpaid", 200, R"({"code":0,"data":{"pay_status":0}})", 0},
                      StatusCase{"OtherStatusIsKept", 200, R"({"code":0,"data":{"pay_status":2}})", 2},
                      StatusCase{"NamesIgnoreCase", 200, R"({"Code":0,"DATA":{"Pay_Status":1}})", 1},
                      StatusCase{"StatusAsString", 200, R"({"code":0,"data":{"pay_status":"1"}})", 0},
                      StatusCase{"CodeAsString", 200, R"({"code":"0","data":{"pay_status":1}})", 0},
                      StatusCase{"Refused", 200, R"({"code":1,"data":{"pay_status":1}})", 0},
                      StatusCase{"NoData", 200, R"({"code":0,"pay_status":1})", 0},
                      StatusCase{"NotJson", 200, "pay_check.status=1", 0},
                      StatusCase{"ServerError", 503, R"({"code":0,"data":{"pay_status":1}})", 0},
                      StatusCase{"NoResponse", 0, "", 0}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

TEST_F(PayCheckTest, NoOrderNumberNoCheck) {
  LeaveResult(ctx.pay_check, 0);
  EXPECT_FALSE(StartPayCheck(ctx, ""));
  EXPECT_EQ(transport.ExchangeCount(), 0u);
  EXPECT_FALSE(ctx.pay_check.Running());
  // The call gives up before it clears the slot, so the earlier result can still be read.
  EXPECT_TRUE(ctx.pay_check.Peek().has_value());
}

TEST_F(PayCheckTest, OneCheckAtATime) {
  LeaveResult(ctx.pay_check, 0);
  Gate gate;
  transport.SetHandler([&](const HttpExchange&) {
    gate.Pass();
    return MakeReply(200, R"({"code":0,"data":{"pay_status":1}})");
  });
  UseThreads();
  ASSERT_TRUE(StartPayCheck(ctx, "NO1"));
  gate.WaitForArrivals(1);
  EXPECT_TRUE(ctx.pay_check.Running());
  // The 0 planted above is gone as soon as the check starts, so an old status is not mistaken for
  // the new one.
  EXPECT_FALSE(ctx.pay_check.Peek());
  EXPECT_FALSE(StartPayCheck(ctx, "NO1"));
  // The guard belongs to the slot and not to the order: another order number is turned away as
  // well.
  EXPECT_FALSE(StartPayCheck(ctx, "NO2"));
  gate.Open();
  ASSERT_TRUE(Eventually([&] { return ctx.pay_check.Peek().has_value(); }));
  // The result can be visible before the task has quite ended, so the running mark is checked only
  // after this wait.
  ASSERT_TRUE(AllTasksEnded());
  EXPECT_EQ(transport.ExchangeCount(), 1u);
  EXPECT_EQ(ctx.pay_check.Peek(), std::optional<int32_t>(1));
  EXPECT_FALSE(ctx.pay_check.Running());
}

TEST_F(PayCheckTest, RefusedThreadLeavesTheNextPollFree) {
  ctx.start_thread = RefuseThread;
  EXPECT_FALSE(StartPayCheck(ctx, "NO1"));
  EXPECT_FALSE(ctx.pay_check.Running());
  // Unlike a lookup, a check whose thread was refused publishes no result.
  EXPECT_FALSE(ctx.pay_check.Peek());
  EXPECT_EQ(transport.ExchangeCount(), 0u);
  // The same context is used again without any reset, which works only if the failed start
  // released the running mark.
  ctx.start_thread = RunInline;
  transport.PushStatus(200, R"({"code":0,"data":{"pay_status":1}})");
  EXPECT_TRUE(StartPayCheck(ctx, "NO1"));
  EXPECT_EQ(ctx.pay_check.Peek(), std::optional<int32_t>(1));
}

}  // namespace
