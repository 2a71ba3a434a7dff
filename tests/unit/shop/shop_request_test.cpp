/*
 * Exercises a shop call from its text form to the judged answer, without a network. ShopRequest
 * builds the form post and hands it to a FakeTransport, which answers with a reply prepared by the
 * test and records what was sent. ParseShopReply then turns a usable reply into a JSON document,
 * and the envelope helpers read code and data from that document's root. The parsing tests skip
 * the transport and feed hand-made replies straight in.
 */
#include "shop/shop_request.h"

#include <gtest/gtest.h>

#include "fakes/fake_transport.h"

namespace {

TEST(UrlEncodeTest, KeepsUnreservedAndEncodesEveryOtherByte) {
  const struct {
    // A std::string rather than a C string, because one input begins with a NUL byte and has to
    // keep its length of 3.
    std::string in;
    std::string out;
  } cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"1+1", "1%2B1"},
      {"a&b=c/d?e#f%", "a%26b%3Dc%2Fd%3Fe%23f%25"},
      {"中", "%E4%B8%AD"},
      {"微信 pay", "%E5%BE%AE%E4%BF%A1%20pay"},
      {std::string("\0\x7F\xFF", 3), "%00%7F%FF"},
      {"13800138000", "13800138000"},
      {"-5", "-5"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.in), c.out) << c.in;
}

TEST(ShopRequestTest, PostsTheActionAsAFormToTheShopEndpoint) {
  const struct {
    const char* action;
    const char* parameters;
    int32_t timeout_s;
    // The "&" is written only when parameters follow: "check_order" with "" gives
    // "action=check_order", with nothing trailing.
    const char* body;
  } cases[] = {
      {"product", "code=6&pay_scene=exe&platform=win", 15,
       "action=product&code=6&pay_scene=exe&platform=win"},
      {"check_pay", "order_no=A%201", 8, "action=check_pay&order_no=A%201"},
      {"check_order", "", 10, "action=check_order"},
      // Action and parameters go in unchanged; encoding is the action's job.
      {"odd action", "a=b c", 10, "action=odd action&a=b c"},
  };
  for (const auto& c : cases) {
    FakeTransport transport;
    transport.PushStatus(200, R"({"code":0})");
    std::atomic<bool> closing{false};
    HttpReply reply =
        ShopRequest(transport, closing, "http://shop.test:8080", c.action, c.parameters, c.timeout_s);
    EXPECT_TRUE(reply.ok);
    // Stops the test here on a mismatch, since the next line indexes the first exchange.
    ASSERT_EQ(transport.ExchangeCount(), 1u);
    HttpExchange sent = transport.Exchanges()[0];
    EXPECT_EQ(sent.url, "http://shop.test:8080/api/shop");
    EXPECT_TRUE(sent.post);
    EXPECT_EQ(sent.content_type, "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.body, c.body);
    EXPECT_EQ(sent.timeout_s, c.timeout_s);
  }
}

TEST(ShopRequestTest, EmptyActionOrClosingSendsNothing) {
  FakeTransport transport;
  // A good default reply makes a request that slips through show up as ok with status 200, besides
  // raising the count.
  transport.SetDefault(MakeReply(200, "{}"));
  std::atomic<bool> open{false};
  std::atomic<bool> closing{true};
  HttpReply empty_action = ShopRequest(transport, open, "http://h", "", "code=6", 10);
  HttpReply while_closing = ShopRequest(transport, closing, "http://h", "product", "code=6", 10);
  for (const HttpReply& reply : {empty_action, while_closing}) {
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.status, 0);
    EXPECT_TRUE(reply.body.empty());
  }
  EXPECT_EQ(transport.ExchangeCount(), 0u);
}

TEST(ShopEnvelopeTest, UsableRepliesParse) {
  const struct {
    const char* name;
    HttpReply reply;
    // Valid JSON is not enough: the same body parses with status 302 and is turned down with 500.
    bool parses;
  } cases[] = {
      {"ok json", MakeReply(200, R"({"code":0})"), true},
      {"redirect status json", MakeReply(302, R"({"code":0})"), true},
      {"server error json", MakeReply(500, R"({"code":0})"), false},
      {"transport failure", HttpReply{}, false},
      {"empty body", MakeReply(200, ""), false},
      {"html", MakeReply(200, "<html>502 Bad Gateway</html>"), false},
      {"truncated json", MakeReply(200, R"({"code":0,"data":{)"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseShopReply(c.reply) != nullptr, c.parses) << c.name;
}

TEST(ShopEnvelopeTest, CodeAndData) {
  const struct {
    const char* body;
    bool code_zero;
    // Not the opposite of code_zero: a code that is missing, null or the string "0" is neither
    // zero nor refused. Keys match in any letter case, the first of two equal keys counts, and 0.4
    // passes as zero.
    bool refused;
    bool has_data;
  } cases[] = {
      {R"({"code":0,"msg":"ok","data":{"x":1}})", true, false, true},
      {R"({"CODE":0,"Data":{}})", true, false, true},
      {R"({"code":0})", true, false, false},
      {R"({"code":"0","data":{}})", false, false, true},
      {R"({"code":1,"msg":"no","data":{}})", false, true, true},
      {R"({"code":-3})", false, true, false},
      {R"({"code":0.4})", true, false, false},
      {R"({"code":null,"data":null})", false, false, true},
      {R"({"code":0,"code":1})", true, false, false},
      {R"({})", false, false, false},
      {R"([{"code":0}])", false, false, false},
  };
  for (const auto& c : cases) {
    JsonDoc root = ParseShopReply(MakeReply(200, c.body));
    ASSERT_TRUE(root) << c.body;
    EXPECT_EQ(EnvelopeCodeIsZero(root.get()), c.code_zero) << c.body;
    EXPECT_EQ(EnvelopeRefused(root.get()), c.refused) << c.body;
    EXPECT_EQ(EnvelopeData(root.get()) != nullptr, c.has_data) << c.body;
  }
}

}  // namespace
