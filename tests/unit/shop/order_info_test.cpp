/*
 * Runs StartOrderInfo against a scripted transport and checks the request it sends, how the JSON
 * reply becomes the details in ctx.order_info.slot, and what stays there when no usable order
 * comes back. By default the task runs inline, so the request, the parsing and the publishing are
 * over when the start returns; the reply must therefore be scripted first. Tests then read the
 * slot through Told(), which looks without taking. Where a request has to be outstanding, a test
 * marks the slot by hand or uses real threads with a Gate.
 */
#include "shop/order_info.h"

#include <gtest/gtest.h>

#include <string>

#include "order_task_fixture.h"

namespace {

const std::string kPhone = "13800138000";

// The three closing braces end "order", "data" and the whole reply, so callers pass bare members,
// separated by commas and without braces of their own.
std::string OrderReply(const std::string& order_members) {
  return R"({"code":0,"data":{"order":{)" + order_members + "}}}";
}

class OrderInfoTest : public OrderTaskTest {
 protected:
  // True means only that the task was started. The outcome tests below get true for a 500 and for
  // no response as well, so success has to be read from the slot.
  bool Start() { return StartOrderInfo(ctx, "NO1", kPhone); }
  // What the order page has been told so far; empty when nothing.
  OrderInfoResult Told() { return ctx.order_info.slot.Peek().value_or(OrderInfoResult{}); }
  // Details that an earlier answer left.
  void LeaveDetails(const OrderDetails& details) {
    // Writes the state under the slot's lock without beginning a run, so the slot does not count
    // as running and the next start is not turned away. The result carries no pending refund
    // notice.
    ctx.order_info.slot.Locked([&](TaskSlot<OrderInfoResult>::State& state) {
      state.result = OrderInfoResult{details, false, ""};
    });
  }
};

TEST_F(OrderInfoTest, SendsEncodedOrderNumberAndPhone) {
  transport.PushStatus(200, OrderReply(""));
  // Both values hold characters that must be percent-encoded in a form body: the slash becomes %2F
  // and the space %20, not a plus sign.
  ASSERT_TRUE(StartOrderInfo(ctx, "A/1 2", "138 0013"));
  HttpExchange sent = OnlyExchange();
  EXPECT_EQ(sent.url, kShopUrl);
  EXPECT_TRUE(sent.post);
  EXPECT_EQ(sent.body, "action=order_info&order_no=A%2F1%202&phone=138%200013");
  EXPECT_EQ(sent.timeout_s, 8);
}

TEST_F(OrderInfoTest, DeliveredOrderFillsTheDetails) {
  // The request takes a while: the stamp at the end is the time of the answer.
  transport.SetHandler([](const HttpExchange&) {
    // This handler runs inside the task, which here means inside Start(), so the clock moves from
    // 1200 to 4500 between sending and answering.
    g_order_test_tick = 4500;
    return MakeReply(200, OrderReply(R"("is_card_order":1,"card_content":"KEY-123","pay_link":"https://dl/x",
        "version_name":"专业版","amount":"99.00")"));
  });
  g_order_test_tick = 1200;
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Told().details.loaded);
  EXPECT_TRUE(Told().details.is_card_order);
  EXPECT_EQ(Told().details.card_content, "KEY-123");
  // The reply calls this member pay_link; it ends up in download_link.
  EXPECT_EQ(Told().details.download_link, "https://dl/x");
  EXPECT_EQ(Told().details.version_name, "专业版");
  EXPECT_EQ(Told().details.amount, "99.00");
  EXPECT_FALSE(Told().refund_notice_pending);
  EXPECT_FALSE(ctx.order_info.slot.Running());
  // A value of 1200 here would mean that the stamp made at the start was not renewed when the
  // answer came.
  EXPECT_EQ(ctx.order_info.started_at.load(), 4500u);
  EXPECT_EQ(ctx.lifecycle.pending.load(), 0);
}

TEST_F(OrderInfoTest, MissingOrMistypedFieldsAreEmpty) {
  // Old text is planted so that a task which merely skipped unusable members, instead of filling
  // fresh details, would leave "old" visible.
  OrderDetails old;
  old.card_content = "old";
  old.download_link = "old";
  LeaveDetails(old);
  // Three members have the wrong type (number, null, array), while amount and is_card_order are
  // missing altogether. Both kinds of gap must end as an empty or false field without making the
  // order itself count as undelivered.
  transport.PushStatus(200, OrderReply(R"("card_content":5,"pay_link":null,"version_name":["x"])"));
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Told().details.loaded);
  EXPECT_FALSE(Told().details.is_card_order);
  EXPECT_EQ(Told().details.card_content, "");
  EXPECT_EQ(Told().details.download_link, "");
  EXPECT_EQ(Told().details.version_name, "");
  EXPECT_EQ(Told().details.amount, "");
}

// One member of the reply and the two fields it could influence. A case about the card flag
// expects an empty amount, and a case about the amount expects a false flag, so a value leaking
// into the other field is noticed.
struct FieldCase {
  const char* name;
  const char* member;  // one member of "order"
  bool is_card_order;
  const char* amount;
};

class OrderInfoFieldTest : public OrderInfoTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(OrderInfoFieldTest, ReadsTheField) {
  const FieldCase& c = GetParam();
  transport.PushStatus(200, OrderReply(c.member));
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Told().details.loaded);
  EXPECT_EQ(Told().details.is_card_order, c.is_card_order);
  EXPECT_EQ(Told().details.amount, c.amount);
}

// The flag behaves as if cut to an integer and compared with zero: 0.5 gives 0 and false, 2 gives
// true, "12abc" reads as 12 and "abc" as 0. JSON booleans do not count, not even true. A numeric
// amount is rounded to two decimals and then loses trailing zeros and a bare point: 12.5 goes
// through 12.50 to "12.5", and 9.999 through 10.00 to "10". An amount sent as a string is not
// reformatted, so "12.50" keeps its zero.
INSTANTIATE_TEST_SUITE_P(
    OrderInfo, OrderInfoFieldTest,
    ::testing::Values(FieldCase{"CardNumberOne", R"("is_card_order":1)", true, ""},
                      FieldCase{"CardNumberTwo", R"("is_card_order":2)", true, ""},
                      FieldCase{"CardNumberZero", R"("is_card_order":0)", false, ""},
                      FieldCase{"CardFractionBelowOne", R"("is_card_order":0.5)", false, ""},
                      FieldCase{"CardStringOne", R"("is_card_order":"1")", true, ""},
                      FieldCase{"CardStringLeadingDigits", R"("is_card_order":"12abc")", true, ""},
                      FieldCase{"CardStringZero", R"("is_card_order":"0")", false, ""},
                      FieldCase{"CardStringLetters", R"("is_card_order":"abc")", false, ""},
                      FieldCase{"CardBooleanTrue", R"("is_card_order":true)", false, ""},
                      FieldCase{"CardBooleanFalse", R"("is_card_order":false)", false, ""},
                      FieldCase{"CardNameIgnoresCase", R"("IS_CARD_ORDER":1)", true, ""},
                      FieldCase{"AmountWhole", R"("amount":12)", false, "12"},
                      FieldCase{"AmountOneDecimal", R"("amount":12.5)", false, "12.5"},
                      FieldCase{"AmountTwoDecimals", R"("amount":12.05)", false, "12.05"},
                      FieldCase{"AmountBelowOne", R"("amount":0.1)", false, "0.1"},
                      FieldCase{"AmountHundred", R"("amount":100)", false, "100"},
                      FieldCase{"AmountZero", R"("amount":0)", false, "0"},
                      FieldCase{"AmountRoundsToTwoDecimals", R"("amount":9.999)", false, "10"},
                      FieldCase{"AmountStringKeptAsIs", R"("amount":"12.50")", false, "12.50"},
                      FieldCase{"AmountBoolean", R"("amount":true)", false, ""},
                      FieldCase{"AmountObject", R"("amount":{"v":1})", false, ""}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST(OrderAmountTest, HugeNumberIsCutToThirtyOneCharacters) {
  // Written out, 1e40 has 41 digits before the point, so a text of 31 characters ends inside the
  // integer part.
  std::string text = FormatOrderAmount(1e40);
  EXPECT_EQ(text.size(), 31u);
  // Cut before the point: no fraction digits to strip, so the zeros of the integer stay.
  EXPECT_EQ(text.find('.'), std::string::npos);
  // Only the leading digits are compared, because the double nearest to 1e40 is not exactly that
  // power of ten and its later digits are not all zeros.
  EXPECT_EQ(text.substr(0, 5), "10000");
  EXPECT_EQ(FormatOrderAmount(-3.5), "-3.5");
  // Stripping has to stop at the point: 1000.00 loses its fraction but keeps the three zeros of
  // the integer.
  EXPECT_EQ(FormatOrderAmount(1000.0), "1000");
}

// A scripted reply with the notice it must produce: refused is the expected pending flag and text
// the expected notice text, which is empty when no notice is raised.
struct RefusalCase {
  const char* name;
  int32_t status;  // 0: no response at all
  const char* body;
  bool refused;
  const char* text;
};

class OrderInfoOutcomeTest : public OrderInfoTest, public ::testing::WithParamInterface<RefusalCase> {};

// Anything but a delivered order leaves the details as they were; only a numeric non-zero
// "code" raises the refund notice.
TEST_P(OrderInfoOutcomeTest, OnlyANumericRefusalRaisesTheNotice) {
  const RefusalCase& c = GetParam();
  // Zero is this table's own mark for a transport failure; any other value is sent as the HTTP
  // status together with the body.
  if (c.status == 0) {
    transport.PushFailure();
  } else {
    transport.PushStatus(c.status, c.body);
  }
  OrderDetails earlier;
  earlier.card_content = "earlier";
  LeaveDetails(earlier);
  // Differs from the fixture's 1000, so the check for 7000 at the end shows that a failed attempt
  // is stamped too.
  g_order_test_tick = 7000;
  ASSERT_TRUE(Start());
  // The planted details were not marked as loaded, and an answer without a delivered order must
  // not change that.
  EXPECT_FALSE(Told().details.loaded);
  EXPECT_EQ(Told().details.card_content, "earlier");
  EXPECT_EQ(Told().refund_notice_pending, c.refused);
  EXPECT_EQ(Told().refund_notice_text, c.text);
  EXPECT_FALSE(ctx.order_info.slot.Running());
  EXPECT_EQ(ctx.order_info.started_at.load(), 7000u);
}

// A refusal needs status 200 and a numeric non-zero code, and it wins even when the reply also
// holds an order. Its msg is used only if it is a string, so 404 gives an empty text. A code that
// is missing or a string is neither a refusal nor a success: NoCode has an order object, yet
// nothing is delivered. The 500 case has a proper refusal body, which is ignored because of its
// status.
INSTANTIATE_TEST_SUITE_P(
    OrderInfo, OrderInfoOutcomeTest,
    ::testing::Values(RefusalCase{"RefusedWithMessage", 200, R"({"code":3,"msg":"订单已退款，请联系客服"})",
                                  true, "订单已退款，请联系客服"},
                      RefusalCase{"RefusedWithoutMessage", 200, R"({"code":-2})", true, ""},
                      RefusalCase{"RefusedWithNumericMessage", 200, R"({"code":1,"msg":404})", true, ""},
                      RefusalCase{"RefusedEvenWithAnOrder", 200,
                                  R"({"code":1,"msg":"x","data":{"order":{}}})", true, "x"},
                      RefusalCase{"NoOrderInData", 200, R"({"code":0,"data":{"orders":{}}})", false, ""},
                      RefusalCase{"OrderNotAnObject", 200, R"({"code":0,"data":{"order":"NO1"}})", false, ""},
                      RefusalCase{"NoData", 200, R"({"code":0,"msg":"x"})", false, ""},
                      RefusalCase{"CodeAsString", 200, R"({"code":"1","msg":"x"})", false, ""},
                      RefusalCase{"NoCode", 200, R"({"msg":"x","data":{"order":{}}})", false, ""},
                      RefusalCase{"NotJson", 200, "Bad Gateway", false, ""},
                      RefusalCase{"ServerError", 500, R"({"code":1,"msg":"x"})", false, ""},
                      RefusalCase{"NoResponse", 0, "", false, ""}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(OrderInfoTest, NothingStartsWhileARequestIsOutstanding) {
  // Marks a run as begun without any task behind it, so the slot stays busy even though this test
  // uses inline starts.
  ctx.order_info.slot.Locked([](TaskSlot<OrderInfoResult>::State& state) { state.BeginRun(); });
  // The clock stands at 1000, so 300 can survive only if the rejected start leaves the stamp
  // alone. A start with missing arguments does renew it, as tested below.
  ctx.order_info.started_at = 300;
  EXPECT_FALSE(Start());
  EXPECT_EQ(transport.ExchangeCount(), 0u);
  EXPECT_TRUE(ctx.order_info.slot.Running());
  EXPECT_EQ(ctx.order_info.started_at.load(), 300u);
}

struct MissingArgumentCase {
  const char* name;
  const char* order_no;
  const char* phone;
};

class OrderInfoMissingArgumentTest : public OrderInfoTest,
                                     public ::testing::WithParamInterface<MissingArgumentCase> {};

// Without both values nothing is asked, but the attempt is stamped, so the page flow's
// retry waits its period instead of trying on every tick.
TEST_P(OrderInfoMissingArgumentTest, AttemptIsStampedButNotSent) {
  const MissingArgumentCase& c = GetParam();
  // Moved away from the fixture's 1000 so that the stamp can only come from this call.
  g_order_test_tick = 2500;
  EXPECT_FALSE(StartOrderInfo(ctx, c.order_no, c.phone));
  EXPECT_EQ(transport.ExchangeCount(), 0u);
  EXPECT_FALSE(ctx.order_info.slot.Running());
  EXPECT_EQ(ctx.order_info.started_at.load(), 2500u);
}

INSTANTIATE_TEST_SUITE_P(OrderInfo, OrderInfoMissingArgumentTest,
                         ::testing::Values(MissingArgumentCase{"NoOrderNumber", "", "13800138000"},
                                           MissingArgumentCase{"NoPhone", "NO1", ""},
                                           MissingArgumentCase{"Neither", "", ""}),
                         [](const ::testing::TestParamInfo<MissingArgumentCase>& info) {
                           // GoogleTest builds the test's name from this text, so case names must
                           // be unique and consist of letters, digits or underscores.
                           return std::string(info.param.name);
                         });

TEST_F(OrderInfoTest, RunningFlagGuardsAgainstASecondRequest) {
  Gate gate;
  transport.SetHandler([&](const HttpExchange&) {
    gate.Pass();
    return MakeReply(200, OrderReply(R"("card_content":"K")"));
  });
  // Needed before the start: an inline task would wait at the gate on the test thread, and nobody
  // would be left to open it.
  UseThreads();
  ASSERT_TRUE(Start());
  // From here on the request is certainly in flight, so the checks that follow do not depend on
  // how fast the thread came up.
  gate.WaitForArrivals(1);
  {
    EXPECT_TRUE(ctx.order_info.slot.Running());
    // The stamp is already set while the request is still unanswered, so it is made at the start
    // as well as at the end.
    EXPECT_EQ(ctx.order_info.started_at.load(), 1000u);
  }
  EXPECT_FALSE(Start());
  gate.Open();
  // The handler refers to the gate on this test's stack, so the task has to be over before the
  // test returns.
  ASSERT_TRUE(AllTasksEnded());
  EXPECT_EQ(transport.ExchangeCount(), 1u);
  EXPECT_FALSE(ctx.order_info.slot.Running());
  EXPECT_EQ(Told().details.card_content, "K");
}

TEST_F(OrderInfoTest, RefusedThreadClearsTheRunningMark) {
  // The start function throws here, and StartOrderInfo must turn that into false. A running mark
  // left behind would turn away later starts, while the stamp stays as the record of the attempt.
  ctx.start_thread = RefuseThread;
  EXPECT_FALSE(Start());
  EXPECT_FALSE(ctx.order_info.slot.Running());
  EXPECT_EQ(ctx.order_info.started_at.load(), 1000u);
  EXPECT_EQ(transport.ExchangeCount(), 0u);
}

}  // namespace
