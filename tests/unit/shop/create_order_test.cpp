#include "shop/create_order.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "order_task_fixture.h"

namespace {

const std::string kPhone = "13800138000";

// {"code":0,"data":{"order_no":"NO1","qrcode_matrix":<matrix>}}
std::string ReplyWithMatrix(const std::string& matrix) {
  return R"({"code":0,"data":{"order_no":"NO1","qrcode_url":"weixin://pay/1","qrcode_matrix":)" + matrix +
         "}}";
}

// {"size":size,"rows":[count rows of `width` characters]}
std::string Matrix(int size, int count, int width) {
  std::string rows;
  for (int i = 0; i < count; ++i) {
    if (i > 0) rows += ",";
    rows += "\"" + std::string(static_cast<size_t>(width), i % 2 ? '1' : '0') + "\"";
  }
  return "{\"size\":" + std::to_string(size) + ",\"rows\":[" + rows + "]}";
}

class CreateOrderTest : public OrderTaskTest {
 protected:
  bool Start() { return StartCreateOrder(ctx, kPhone, 7, "wechat", 0); }
  bool Blocked() { return PhoneCoolingDown(ctx.cooldowns, kPhone, g_order_test_tick); }
  // The order published and not yet taken; an empty one when none.
  CreatedOrder Created() { return ctx.create.Peek().value_or(CreatedOrder{}); }
  bool CreatedOk() { return !Created().order_no.empty(); }
};

TEST_F(CreateOrderTest, SendsEncodedParametersInOrder) {
  session.product_code = "4 2";
  transport.PushStatus(200, R"({"code":0,"data":{"order_no":"NO1"}})");
  ASSERT_TRUE(StartCreateOrder(ctx, "138+0013 8000", -3, "ali/pay", 2));
  HttpExchange sent = OnlyExchange();
  EXPECT_EQ(sent.url, kShopUrl);
  EXPECT_TRUE(sent.post);
  EXPECT_EQ(sent.content_type, "application/x-www-form-urlencoded");
  EXPECT_EQ(sent.body,
            "action=create_order&code=4%202&version_id=-3&phone=138%2B0013%208000&pay_channel=ali%2Fpay"
            "&pay_scene=exe&force_new=1&discount_level=2");
  EXPECT_EQ(sent.timeout_s, 15);
}

TEST_F(CreateOrderTest, SuccessPublishesTheOrder) {
  transport.PushStatus(200, R"({"code":0,"msg":"ok","data":{"order_no":"NO1","qrcode_url":"weixin://pay/1",
      "qrcode_image_url":"https://img/1.png","qrcode_matrix":{"size":2,"rows":["10","01"]}}})");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(CreatedOk());
  EXPECT_TRUE(ctx.create.Peek().has_value());
  EXPECT_FALSE(ctx.create.Running());
  EXPECT_EQ(Created().order_no, "NO1");
  EXPECT_EQ(Created().qrcode_url, "weixin://pay/1");
  EXPECT_EQ(Created().qrcode_image_url, "https://img/1.png");
  EXPECT_EQ(Created().qr_matrix_size, 2);
  EXPECT_EQ(Created().qr_matrix, "1001");
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(ctx.lifecycle.pending.load(), 0);
}

struct FailureCase {
  const char* name;
  int32_t status;  // 0: no response at all
  const char* body;
};

class CreateOrderFailureTest : public CreateOrderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CreateOrderFailureTest, NoOrderBlocksThePhone) {
  const FailureCase& c = GetParam();
  if (c.status == 0) {
    transport.PushFailure();
  } else {
    transport.PushStatus(c.status, c.body);
  }
  ASSERT_TRUE(Start());
  EXPECT_FALSE(CreatedOk());
  EXPECT_TRUE(ctx.create.Peek().has_value());
  EXPECT_FALSE(ctx.create.Running());
  EXPECT_EQ(Created().order_no, "");
  EXPECT_EQ(Created().qr_matrix_size, 0);
  EXPECT_EQ(Created().qr_matrix, "");
  EXPECT_TRUE(Blocked());
  EXPECT_FALSE(PhoneCoolingDown(ctx.cooldowns, kPhone, g_order_test_tick + kPhoneCooldownMs));
}

INSTANTIATE_TEST_SUITE_P(
    CreateOrder, CreateOrderFailureTest,
    ::testing::Values(FailureCase{"CodeAsString", 200, R"({"code":"0","data":{"order_no":"NO1"}})"},
                      FailureCase{"Refused", 200, R"({"code":1,"msg":"no","data":{"order_no":"NO1"}})"},
                      FailureCase{"NoCode", 200, R"({"data":{"order_no":"NO1"}})"},
                      FailureCase{"NoData", 200, R"({"code":0})"},
                      FailureCase{"EmptyOrderNumber", 200,
                                  R"({"code":0,"data":{"order_no":"","qrcode_url":"weixin://x"}})"},
                      FailureCase{"OrderNumberNotAString", 200, R"({"code":0,"data":{"order_no":12}})"},
                      FailureCase{"NotJson", 200, "<html>oops</html>"}, FailureCase{"EmptyBody", 200, ""},
                      FailureCase{"ServerError", 502, R"({"code":0,"data":{"order_no":"NO1"}})"},
                      FailureCase{"NoResponse", 0, ""}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(CreateOrderTest, QrUrlsOfOtherTypesAreLeftEmpty) {
  transport.PushStatus(200, R"({"code":0,"data":{"order_no":"NO1","qrcode_url":5,"qrcode_image_url":null}})");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(CreatedOk());
  EXPECT_EQ(Created().qrcode_url, "");
  EXPECT_EQ(Created().qrcode_image_url, "");
}

struct MatrixCase {
  const char* name;
  std::string matrix;
  int32_t size;  // 0: dropped
};

class CreateOrderMatrixTest : public CreateOrderTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(CreateOrderMatrixTest, MatrixIsWholeOrDropped) {
  const MatrixCase& c = GetParam();
  transport.PushStatus(200, ReplyWithMatrix(c.matrix));
  ASSERT_TRUE(Start());
  // A bad matrix never costs the order.
  EXPECT_TRUE(CreatedOk());
  EXPECT_EQ(Created().order_no, "NO1");
  EXPECT_EQ(Created().qr_matrix_size, c.size);
  EXPECT_EQ(Created().qr_matrix.size(), static_cast<size_t>(c.size) * static_cast<size_t>(c.size));
}

std::string RowsWithOneShort() {
  std::string m = Matrix(21, 20, 21);
  return m.substr(0, m.size() - 2) + ",\"" + std::string(20, '1') + "\"]}";
}

INSTANTIATE_TEST_SUITE_P(
    CreateOrder, CreateOrderMatrixTest,
    ::testing::Values(
        MatrixCase{"Size21", Matrix(21, 21, 21), 21}, MatrixCase{"Size1", Matrix(1, 1, 1), 1},
        MatrixCase{"Size200", Matrix(200, 200, 200), 200}, MatrixCase{"Size201", Matrix(201, 201, 201), 0},
        MatrixCase{"Size0", Matrix(0, 0, 0), 0}, MatrixCase{"NegativeSize", Matrix(-1, 0, 0), 0},
        MatrixCase{"OneRowMissing", Matrix(21, 20, 21), 0},
        MatrixCase{"OneRowTooMany", Matrix(21, 22, 21), 0}, MatrixCase{"OneRowShort", RowsWithOneShort(), 0},
        MatrixCase{"RowsTooLong", Matrix(2, 2, 3), 0},
        MatrixCase{"RowNotAString", R"({"size":2,"rows":["10",11]})", 0},
        MatrixCase{"RowsNotAnArray", R"({"size":1,"rows":"1"})", 0},
        MatrixCase{"SizeAsString", R"({"size":"2","rows":["10","01"]})", 0},
        MatrixCase{"NoSize", R"({"rows":["10","01"]})", 0},
        MatrixCase{"NotAnObject", R"([2,["10","01"]])", 0}),
    [](const ::testing::TestParamInfo<MatrixCase>& info) { return std::string(info.param.name); });

TEST_F(CreateOrderTest, MatrixKeepsRowOrderAndCharacters) {
  transport.PushStatus(200, ReplyWithMatrix(R"({"size":3,"rows":["1x0","011","a1 "]})"));
  ASSERT_TRUE(Start());
  EXPECT_EQ(Created().qr_matrix_size, 3);
  EXPECT_EQ(Created().qr_matrix, "1x0011a1 ");
}

// A start while a creation is outstanding sends its own request at once, and the earlier one
// becomes stale: whichever ends first, only the newest result is published. Each start empties
// what an earlier creation left before its task exists.
TEST_F(CreateOrderTest, NewerStartMakesTheRunningCreationStale) {
  LeaveResult(ctx.create, CreatedOrder{"OLD", "weixin://old", "https://img/old.png", 1, "1"});
  Gate first_gate;
  transport.SetHandler([&](const HttpExchange& exchange) {
    if (exchange.body.find("phone=13800138000") != std::string::npos) {
      first_gate.Pass();
      return MakeReply(200, R"({"code":0,"data":{"order_no":"FIRST"}})");
    }
    return MakeReply(200, R"({"code":0,"data":{"order_no":"SECOND","qrcode_url":"weixin://2"}})");
  });
  UseThreads();
  ASSERT_TRUE(Start());
  first_gate.WaitForArrivals(1);
  EXPECT_TRUE(ctx.create.Running());
  EXPECT_FALSE(ctx.create.Peek());
  ASSERT_TRUE(StartCreateOrder(ctx, "13900000000", 8, "alipay", 1));
  ASSERT_TRUE(Eventually([&] { return ctx.create.Peek().has_value(); }));
  first_gate.Open();  // the stale creation ends last
  ASSERT_TRUE(AllTasksEnded());
  EXPECT_EQ(transport.ExchangeCount(), 2u);
  EXPECT_TRUE(CreatedOk());
  EXPECT_FALSE(ctx.create.Running());
  EXPECT_EQ(Created().order_no, "SECOND");
  EXPECT_EQ(Created().qrcode_url, "weixin://2");
}

// A discarded creation publishes nothing when it ends, and leaves the slot idle.
TEST_F(CreateOrderTest, DiscardedCreationPublishesNothing) {
  Gate gate;
  transport.SetHandler([&](const HttpExchange&) {
    gate.Pass();
    return MakeReply(200, R"({"code":0,"data":{"order_no":"LATE"}})");
  });
  UseThreads();
  ASSERT_TRUE(Start());
  gate.WaitForArrivals(1);
  DiscardOrderCreation(ctx);
  gate.Open();
  ASSERT_TRUE(AllTasksEnded());
  EXPECT_FALSE(ctx.create.Running());
  EXPECT_FALSE(ctx.create.Peek());
}

// A stale creation changes nothing, its failure included: the same phone submitted again while
// creation 1 hangs gets creation 2's order, and creation 1's time-out afterwards leaves the
// phone free (a block would refuse the next channel switch or refresh for a minute).
TEST_F(CreateOrderTest, StaleCreationThatFailsLeavesThePhoneFree) {
  Gate first_gate;
  std::atomic<int> asked{0};
  transport.SetHandler([&](const HttpExchange&) {
    if (++asked == 1) {
      first_gate.Pass();
      return HttpReply{};  // no answer: the first creation timed out
    }
    return MakeReply(200, R"({"code":0,"data":{"order_no":"SECOND"}})");
  });
  UseThreads();
  ASSERT_TRUE(Start());
  first_gate.WaitForArrivals(1);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Eventually([&] { return ctx.create.Peek().has_value(); }));
  first_gate.Open();
  ASSERT_TRUE(AllTasksEnded());
  EXPECT_TRUE(CreatedOk());
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(Created().order_no, "SECOND");
}

// The same for a creation that the buyer left (back to the home page) before it failed.
TEST_F(CreateOrderTest, DiscardedCreationThatFailsLeavesThePhoneFree) {
  Gate gate;
  transport.SetHandler([&](const HttpExchange&) {
    gate.Pass();
    return MakeReply(200, R"({"code":1,"msg":"busy"})");
  });
  UseThreads();
  ASSERT_TRUE(Start());
  gate.WaitForArrivals(1);
  DiscardOrderCreation(ctx);
  gate.Open();
  ASSERT_TRUE(AllTasksEnded());
  EXPECT_FALSE(ctx.create.Peek().has_value());
  EXPECT_FALSE(Blocked());
}

TEST_F(CreateOrderTest, RefusedThreadFailsWithoutCoolDown) {
  ctx.start_thread = RefuseThread;
  LeaveResult(ctx.create, CreatedOrder{"OLD", "", "", 0, ""});
  EXPECT_FALSE(Start());
  EXPECT_EQ(transport.ExchangeCount(), 0u);
  EXPECT_FALSE(ctx.create.Running());
  EXPECT_TRUE(ctx.create.Peek().has_value());
  EXPECT_FALSE(CreatedOk());
  EXPECT_EQ(Created().order_no, "");
  EXPECT_FALSE(Blocked());
  // The flag is free again: the next start sends its request.
  ctx.start_thread = RunInline;
  transport.PushStatus(200, R"({"code":0,"data":{"order_no":"NO2"}})");
  EXPECT_TRUE(Start());
  EXPECT_EQ(Created().order_no, "NO2");
}

}  // namespace
