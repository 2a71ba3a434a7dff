#include "net/exchange_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/exchange_deadline.h"
#include "net/redirect_rule.h"
#include "net/scripted_performer.h"
#include "net/single_request.h"

namespace {

constexpr char kUrl[] = "https://localhost:18443/api/shop?order=DS1";
const std::string kLinePrefix = "shopfront: request failed: POST https://localhost:18443/api/shop at ";
// What the WinHTTP shape's connection adds to a line; MSXML's adds nothing.
const std::string kWinhttpTail = std::string(", via ") + kScriptedRoute + ", TLS 1.2";

HttpExchange Post(const std::string& url = kUrl) {
  HttpExchange exchange;
  exchange.url = url;
  exchange.post = true;
  exchange.body = "phone=13800138000";
  exchange.content_type = "application/x-www-form-urlencoded";
  return exchange;
}

ScriptedRequest Reply(int32_t status, std::string body = "body", std::string location = "") {
  ScriptedRequest request;
  request.head.status = status;
  request.head.location = std::move(location);
  request.pieces = {body.substr(0, body.size() / 2), body.substr(body.size() / 2)};
  return request;
}

ScriptedRequest WithHeaders(ScriptedRequest request, std::string length, std::string encoding) {
  request.head.content_length = std::move(length);
  request.head.content_encoding = std::move(encoding);
  return request;
}

ScriptedRequest SendFails(TransportFault fault, uint32_t error) {
  ScriptedRequest request;
  request.send_failure = RequestFailure{"send", fault, error};
  return request;
}

ScriptedRequest BreaksWhileRead() {
  ScriptedRequest request = Reply(200, "half");
  request.read_failure = RequestFailure{"read", TransportFault::kConnectionLost, 12030};
  return request;
}

std::string Tail(StackShape shape) { return shape == StackShape::kWinhttp ? kWinhttpTail : ""; }

struct Expected {
  bool ok;
  int32_t status;
  std::string body;
};

TEST(ExchangeSequenceTest, EveryRuleInBothShapes) {
  const struct {
    const char* name;
    std::vector<ScriptedRequest> script;
    Expected expected;
    std::string line_step;  // empty: no line; else the line's text after "at "
  } rows[] = {
      {"199 is not ok", {Reply(199, "early")}, {false, 199, "early"}, "status, status 199"},
      {"200 is ok", {Reply(200, "{}")}, {true, 200, "{}"}, ""},
      {"399 is ok", {Reply(399, "odd")}, {true, 399, "odd"}, ""},
      {"400 is not ok, its page is kept",
       {Reply(400, "<html>")},
       {false, 400, "<html>"},
       "status, status 400"},
      {"404 page is kept", {Reply(404, "<h1>")}, {false, 404, "<h1>"}, "status, status 404"},
      {"a proxy's 407 is no reply", {Reply(407, "auth")}, {false, 0, ""}, "proxy authentication, status 407"},
      {"a declared length past the limit",
       {WithHeaders(Reply(200), "33554433", "")},
       {false, 0, ""},
       "length, status 200"},
      {"a declared length at the limit",
       {WithHeaders(Reply(200, "ok"), " 33554432 ", "")},
       {true, 200, "ok"},
       ""},
      {"gzip nobody asked for",
       {WithHeaders(Reply(200), "", "gzip")},
       {false, 0, ""},
       "content coding, status 200"},
      {"deflate nobody asked for",
       {WithHeaders(Reply(200), "", "deflate")},
       {false, 0, ""},
       "content coding, status 200"},
      {"identity is no coding", {WithHeaders(Reply(200, "ok"), "", "Identity")}, {true, 200, "ok"}, ""},
      {"the handshake fails",
       {SendFails(TransportFault::kCertificateInvalid, 12175)},
       {false, 0, ""},
       "send, error 12175"},
      {"the body is cut", {BreaksWhileRead()}, {false, 0, ""}, "read, status 200, error 12030"},
  };
  for (StackShape shape : {StackShape::kWinhttp, StackShape::kMsxml}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (shape == StackShape::kWinhttp ? " (WinHTTP)" : " (MSXML)"));
      ScriptedPerformer performer(shape, row.script);
      const ExchangeOutcome outcome = RunExchange(Post(), performer);
      EXPECT_EQ(outcome.reply.ok, row.expected.ok);
      EXPECT_EQ(outcome.reply.status, row.expected.status);
      EXPECT_EQ(outcome.reply.body, row.expected.body);
      EXPECT_EQ(outcome.failure_line, row.line_step.empty() ? "" : kLinePrefix + row.line_step + Tail(shape));
      EXPECT_EQ(performer.Sent().size(), 1u);
    }
  }
}

TEST(ExchangeSequenceTest, TheStacksFaultIsHandedOnAndAStackThatCannotOpenWritesNoLine) {
  for (StackShape shape : {StackShape::kWinhttp, StackShape::kMsxml}) {
    ScriptedPerformer refused(shape, {SendFails(TransportFault::kNameNotResolved, 12007)});
    EXPECT_EQ(RunExchange(Post(), refused).fault, TransportFault::kNameNotResolved);

    ScriptedRequest unavailable;
    unavailable.send_failure = RequestFailure{"session", TransportFault::kStackUnavailable, 0};
    ScriptedPerformer missing(shape, {unavailable});
    const ExchangeOutcome outcome = RunExchange(Post(), missing);
    EXPECT_EQ(outcome.fault, TransportFault::kStackUnavailable);
    EXPECT_EQ(outcome.failure_line, "");
    EXPECT_FALSE(outcome.reply.ok);
    EXPECT_EQ(outcome.reply.status, 0);

    ScriptedPerformer refusing(shape, {Reply(407)});
    EXPECT_EQ(RunExchange(Post(), refusing).fault, TransportFault::kNone);
  }
}

TEST(ExchangeSequenceTest, ABodyPastTheLimitIsNoReplyAndIsNotReadOn) {
  const std::string at_limit(kMaxReplyBodyBytes, 'x');
  for (StackShape shape : {StackShape::kWinhttp, StackShape::kMsxml}) {
    SCOPED_TRACE(shape == StackShape::kWinhttp ? "WinHTTP" : "MSXML");
    ScriptedRequest past = Reply(200, "");
    past.pieces = {at_limit, "y", "never offered"};
    ScriptedPerformer too_long(shape, {past});
    const ExchangeOutcome refused = RunExchange(Post(), too_long);
    EXPECT_FALSE(refused.reply.ok);
    EXPECT_EQ(refused.reply.status, 0);
    EXPECT_TRUE(refused.reply.body.empty());
    EXPECT_EQ(refused.failure_line, kLinePrefix + "read, status 200" + Tail(shape));
    EXPECT_EQ(too_long.PiecesOffered(), shape == StackShape::kWinhttp ? 2u : 1u);

    ScriptedRequest exact = Reply(200, "");
    exact.pieces = {at_limit.substr(1), "x"};
    ScriptedPerformer whole(shape, {exact});
    const ExchangeOutcome taken = RunExchange(Post(), whole);
    EXPECT_TRUE(taken.reply.ok);
    EXPECT_EQ(taken.reply.body.size(), kMaxReplyBodyBytes);
  }
}

// WinHTTP hands every redirect over, and the sequence follows it by the redirect rule.
TEST(ExchangeSequenceTest, RedirectsOneByOneAreFollowedWithTheirLimitAndTheHttpsRule) {
  const struct {
    const char* name;
    std::vector<ScriptedRequest> script;
    std::vector<std::string> sent;  // the addresses asked, in order
    bool post_at_end;
    Expected expected;
    std::string line;  // the whole failure line, empty for none
  } rows[] = {
      {"302 turns the POST into a GET",
       {Reply(302, "moved", "/next"), Reply(200, "{}")},
       {kUrl, "https://localhost:18443/next"},
       false,
       {true, 200, "{}"},
       ""},
      {"307 sends the POST again",
       {Reply(307, "", "https://shop.example/api"), Reply(200, "{}")},
       {kUrl, "https://shop.example/api"},
       true,
       {true, 200, "{}"},
       ""},
      {"https never goes down to http: the redirect is the reply",
       {Reply(301, "go", "http://localhost:18080/api/shop")},
       {kUrl},
       true,
       {true, 301, "go"},
       ""},
      {"a failure after a redirect names the address it failed at",
       {Reply(303, "", "/gone"), Reply(404, "no")},
       {kUrl, "https://localhost:18443/gone"},
       false,
       {false, 404, "no"},
       "shopfront: request failed: GET https://localhost:18443/gone at status, status 404" + kWinhttpTail},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedPerformer performer(StackShape::kWinhttp, row.script);
    const ExchangeOutcome outcome = RunExchange(Post(), performer);
    EXPECT_EQ(outcome.reply.ok, row.expected.ok);
    EXPECT_EQ(outcome.reply.status, row.expected.status);
    EXPECT_EQ(outcome.reply.body, row.expected.body);
    std::vector<std::string> sent;
    for (const HttpExchange& request : performer.Sent()) sent.push_back(request.url);
    EXPECT_EQ(sent, row.sent);
    EXPECT_EQ(performer.Sent().back().post, row.post_at_end);
    EXPECT_EQ(outcome.failure_line, row.line);
  }
}

TEST(ExchangeSequenceTest, AtMostTheRedirectLimitIsFollowedInARow) {
  std::vector<ScriptedRequest> endless;
  for (int i = 0; i <= kMaxRedirects; ++i) endless.push_back(Reply(302, "again", "/hop" + std::to_string(i)));
  ScriptedPerformer loop(StackShape::kWinhttp, endless);
  const ExchangeOutcome handed_over = RunExchange(Post(), loop);
  EXPECT_EQ(loop.Sent().size(), static_cast<size_t>(kMaxRedirects) + 1);
  EXPECT_EQ(handed_over.reply.status, 302);
  EXPECT_EQ(handed_over.reply.body, "again");

  std::vector<ScriptedRequest> ends(endless.begin(), endless.end() - 1);
  ends.push_back(Reply(200, "{}"));
  ScriptedPerformer last_allowed(StackShape::kWinhttp, ends);
  const ExchangeOutcome answered = RunExchange(Post(), last_allowed);
  EXPECT_EQ(last_allowed.Sent().size(), static_cast<size_t>(kMaxRedirects) + 1);
  EXPECT_EQ(answered.reply.status, 200);
  EXPECT_EQ(answered.reply.body, "{}");
}

// MSXML has followed whatever it follows: a redirect status it hands over is its answer.
TEST(ExchangeSequenceTest, AStackThatFollowsRedirectsItselfIsNotAskedAgain) {
  ScriptedPerformer performer(StackShape::kMsxml, {Reply(302, "moved", "/next")});
  const ExchangeOutcome outcome = RunExchange(Post(), performer);
  EXPECT_EQ(performer.Sent().size(), 1u);
  EXPECT_TRUE(outcome.reply.ok);
  EXPECT_EQ(outcome.reply.status, 302);
  EXPECT_EQ(outcome.reply.body, "moved");
}

// Each wait of the stack gets the request's time-out: 30 s when it has none, and never more
// than a 32-bit millisecond count holds.
TEST(ExchangeSequenceTest, TheStacksTimeOutIsTheRequestsInMilliseconds) {
  const struct {
    int32_t timeout_s;
    int32_t ms;
  } cases[] = {{8, 8000},
               {0, 30000},
               {-5, 30000},
               {2147483, 2147483000},
               {2147484, INT32_MAX},
               {INT32_MAX, INT32_MAX}};
  for (const auto& c : cases) {
    HttpExchange request;
    request.timeout_s = c.timeout_s;
    EXPECT_EQ(StackTimeoutMs(request), c.ms) << c.timeout_s;
  }
}

}  // namespace
