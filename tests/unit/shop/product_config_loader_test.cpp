/*
 * Drives LoadProductConfig through a scripted transport and a recording desktop, then checks the
 * session it fills, the requests it sent, the pauses it took and the message boxes it showed. A
 * test queues its replies and box answers first, then loads, because the whole exchange runs
 * inside that one call. Tests with a case table build a fresh session, transport and desktop for
 * each case, and these hide the fixture members of the same names; only the closing flag is
 * shared. The helpers at the top build reply bodies and the expected box texts.
 */
#include "shop/product_config_loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "fakes/fake_desktop.h"
#include "fakes/fake_transport.h"
#include "shop/shop_identity.h"

namespace {

// The layout used when a test does not care: one home block, a dropdown for the versions,
// an "open_url" button for the service link and a poster title shared with the scan page.
const char kLayout[] = R"({"home":{"blocks":[)"
                       R"({"type":"text","title":"海报标题","content":"layout title"},)"
                       R"({"type":"dropdown","id":"versions"},)"
                       R"({"type":"button","id":"svc","action":"open_url"}]},)"
                       R"("scan":{"blocks":[{"type":"text","content":"scan"}]},"order":{"blocks":[]}})";

const char kNetworkFailedText[] = "网络连接失败\n\n无法连接到服务器，请检查网络后重试。";

// Makes a JSON string literal by escaping only quotes and backslashes, so {"a":1} becomes
// "{\"a\":1}". Other bytes are copied as they are: Chinese UTF-8 text passes through, but a raw
// line break in the input would make the reply invalid JSON.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A "product" reply whose "data" holds `members` and, unless `layout` is null, the layout
// text as data's "exe_layout".
std::string ProductBody(const std::string& members, const char* layout = kLayout) {
  std::string data = members;
  // The comma is added only after existing members, since a leading comma would break the JSON.
  // The null test is on the pointer, so a layout of zero length still produces the key.
  if (layout) data += std::string(data.empty() ? "" : ",") + R"("exe_layout":)" + Quote(layout);
  return R"({"code":0,"msg":"ok","data":{)" + data + "}}";
}

// The placeholder is replaced as plain text instead of being formatted, so a percent sign in the
// excerpt has no special meaning. The 4 is the length of the two adjacent markers.
std::string ParseFailureText(const std::string& excerpt, const std::string& dots) {
  std::string text =
      "JSON 解析失败\n\n━━━━━━━━━━━━━━━━━━━━━━\n📄 服务器返回内容：\n━━━━━━━━━━━━━━━━━━━━━━\n\n%s%s\n\n"
      "━━━━━━━━━━━━━━━━━━━━━━\n💡 可能的原因：\n━━━━━━━━━━━━━━━━━━━━━━\n\n1. 服务器返回了 HTML 而不是 JSON\n"
      "2. API 接口返回了错误页面\n3. 数据格式不正确\n\n请检查后台 API 接口是否正常";
  return text.replace(text.find("%s%s"), 4, excerpt + dots);
}

// Uses non-fatal checks, so one run reports each property that differs. Callers must assert the
// number of boxes before they index into the list.
void ExpectBox(const MessageBoxRequest& box, const std::string& text, const std::string& caption,
               MessageButtons buttons, MessageIcon icon, bool set_foreground) {
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.caption, caption);
  EXPECT_EQ(box.buttons, buttons);
  EXPECT_EQ(box.icon, icon);
  EXPECT_EQ(box.set_foreground, set_foreground);
}

class ProductConfigLoaderTest : public ::testing::Test {
 protected:
  // Runs the loader on the fixture's own objects, so it must not be used inside a loop that
  // declares its own session and transport.
  bool Load(int32_t product_id = 519) {
    return LoadProductConfig(session, transport, closing, desktop, product_id);
  }

  // Queues exactly one successful reply before loading. A load that asked again would not find a
  // second scripted reply.
  bool LoadBody(const std::string& body) {
    transport.PushStatus(200, body);
    return Load();
  }

  SessionState session;
  FakeTransport transport;
  FakeDesktop desktop;
  std::atomic<bool> closing{false};  // the exit's flag
};

// Only the product id 0 is replaced, by code 6; a negative id is sent unchanged as its decimal
// text.
TEST_F(ProductConfigLoaderTest, AsksForTheProductWithItsCode) {
  const struct {
    int32_t id;
    const char* code;
  } cases[] = {{519, "519"}, {0, "6"}, {-5, "-5"}};
  for (const auto& c : cases) {
    // Fresh objects keep the queue, the recorded exchanges and the product code of one case out of
    // the next.
    SessionState session;
    FakeTransport transport;
    FakeDesktop desktop;
    transport.PushStatus(200, ProductBody(""));
    ASSERT_TRUE(LoadProductConfig(session, transport, closing, desktop, c.id));
    EXPECT_EQ(session.product_code, c.code);
    // A fatal check, because the next line reads the first exchange and would run past the end of
    // an empty list.
    ASSERT_EQ(transport.ExchangeCount(), 1u);
    HttpExchange sent = transport.Exchanges()[0];
    EXPECT_EQ(sent.url, ShopServerOrigin() + "/api/shop");
    EXPECT_TRUE(sent.post);
    EXPECT_EQ(sent.content_type, "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.body, std::string("action=product&code=") + c.code + "&pay_scene=exe&platform=win");
    EXPECT_EQ(sent.timeout_s, 15);
  }
}

// A series has three attempts. The loader pauses 3000 ms after the first failure and 6000 ms after
// the second, and a success ends the series at once. No response, a status other than 200 and a
// 200 with an empty body all count as failures here.
TEST_F(ProductConfigLoaderTest, RetriesWithGrowingPausesUntilAUsableReply) {
  const struct {
    const char* name;
    // Holds at most two replies: a third failure would end the series and open the retry box,
    // which this test expects not to see.
    std::vector<HttpReply> before_success;
    std::vector<uint32_t> sleeps;
  } cases[] = {
      {"first attempt", {}, {}},
      {"after a refused connection", {HttpReply{}}, {3000}},
      {"after two 500s", {MakeReply(500, "oops"), MakeReply(500, "oops")}, {3000, 6000}},
      {"after an empty 200 and a 404", {MakeReply(200, ""), MakeReply(404, "<html/>")}, {3000, 6000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SessionState session;
    FakeTransport transport;
    FakeDesktop desktop;
    for (const HttpReply& reply : c.before_success) transport.Push(reply);
    transport.PushStatus(200, ProductBody(""));
    EXPECT_TRUE(LoadProductConfig(session, transport, closing, desktop, 1));
    EXPECT_EQ(transport.ExchangeCount(), c.before_success.size() + 1);
    EXPECT_EQ(desktop.sleeps, c.sleeps);
    EXPECT_TRUE(desktop.boxes.empty());
  }
}

// The third failure leads straight to the box, so three requests come with only two pauses.
TEST_F(ProductConfigLoaderTest, ThreeFailuresAskRetryOrCancel) {
  transport.PushFailure(3);
  transport.PushStatus(200, ProductBody(""));  // never asked for: the user cancels
  // Answers are matched to boxes in the order in which the boxes appear.
  desktop.answers = {MessageAnswer::kCancel};
  EXPECT_FALSE(Load());
  EXPECT_EQ(transport.ExchangeCount(), 3u);
  EXPECT_EQ(desktop.sleeps, (std::vector<uint32_t>{3000, 6000}));
  ASSERT_EQ(desktop.boxes.size(), 1u);
  ExpectBox(desktop.boxes[0], kNetworkFailedText, "提示", MessageButtons::kRetryCancel, MessageIcon::kWarning,
            true);
}

// Three refused requests use up the first series. After Retry, the 503 and the usable reply are
// attempts one and two of the next, which gives 3 + 2 = 5 requests and one box.
TEST_F(ProductConfigLoaderTest, RetryRunsAWholeNewSeries) {
  transport.PushFailure(3);
  transport.PushStatus(503, "busy");
  transport.PushStatus(200, ProductBody(""));
  desktop.answers = {MessageAnswer::kRetry};
  EXPECT_TRUE(Load());
  EXPECT_EQ(transport.ExchangeCount(), 5u);
  // The new series starts without a pause, then waits 3 s before its second attempt.
  EXPECT_EQ(desktop.sleeps, (std::vector<uint32_t>{3000, 6000, 3000}));
  EXPECT_EQ(desktop.boxes.size(), 1u);
}

// Six failures fill two whole series. The pause list restarts at 3000 after the first box, so the
// attempt counter does not carry over between series.
TEST_F(ProductConfigLoaderTest, RetryThenCancelGivesUp) {
  transport.PushFailure(6);
  desktop.answers = {MessageAnswer::kRetry, MessageAnswer::kCancel};
  EXPECT_FALSE(Load());
  EXPECT_EQ(transport.ExchangeCount(), 6u);
  EXPECT_EQ(desktop.sleeps, (std::vector<uint32_t>{3000, 6000, 3000, 6000}));
  ASSERT_EQ(desktop.boxes.size(), 2u);
  EXPECT_EQ(desktop.boxes[1].text, kNetworkFailedText);
}

// With the closing flag set before the call, the load fails before its first request, yet still
// shows one box.
TEST_F(ProductConfigLoaderTest, ExitInProgressFailsWithoutNetwork) {
  closing = true;
  // A usable reply is available for any request, so the failure below can only come from the flag
  // and not from an empty queue.
  transport.SetDefault(MakeReply(200, ProductBody("")));
  EXPECT_FALSE(Load());
  EXPECT_EQ(transport.ExchangeCount(), 0u);
  EXPECT_EQ(desktop.boxes.size(), 1u);
}

// The excerpt is the first 500 bytes of the body, followed by dots only when the body is longer.
// Invalid bytes in the text become replacement characters, while a character split by the cut is
// dropped without one.
TEST_F(ProductConfigLoaderTest, BodyThatIsNotJsonShowsAnExcerpt) {
  // The UTF-8 encoding of U+FFFD, the Unicode replacement character.
  const std::string replacement = "\xEF\xBF\xBD";
  std::string html800 = "<html><body>";
  while (html800.size() < 800) html800 += "<p>502 Bad Gateway</p>";
  // The loop adds whole paragraphs of 22 bytes to a start of 12 and stops at 804, so the text is
  // trimmed to exactly 800.
  html800.resize(800);
  std::string html300 = html800.substr(0, 300);
  // The first Chinese character takes three bytes at offsets 499 to 501. The cut at 500 keeps only
  // its first byte, so the expected excerpt is the 499 letters alone.
  std::string cut_character = std::string(499, 'x') + "中文";  // the 500-byte cut falls inside 中
  const struct {
    const char* name;
    std::string body;
    std::string excerpt;
    const char* dots;
  } cases[] = {
      {"800 bytes of html", html800, html800.substr(0, 500), "..."},
      {"300 bytes of html", html300, html300, ""},
      {"exactly 500 bytes", html800.substr(0, 500), html800.substr(0, 500), ""},
      {"501 bytes", html800.substr(0, 501), html800.substr(0, 500), "..."},
      // GBK "你好" and a stray byte: C4 | E3 BA (a cut sequence, one replacement) | C3 | 80.
      {"invalid bytes", "<h1>\xC4\xE3\xBA\xC3</h1>\x80",
       "<h1>" + replacement + replacement + replacement + "</h1>" + replacement, ""},
      {"chinese text", "服务器错误 500", "服务器错误 500", ""},
      {"character cut at 500 bytes", cut_character, std::string(499, 'x'), "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SessionState session;
    FakeTransport transport;
    FakeDesktop desktop;
    transport.PushStatus(200, c.body);
    // A 200 reply with a body ends the attempts even when it cannot be parsed: the single box is
    // the parse error, not the retry question.
    EXPECT_FALSE(LoadProductConfig(session, transport, closing, desktop, 1));
    ASSERT_EQ(desktop.boxes.size(), 1u);
    ExpectBox(desktop.boxes[0], ParseFailureText(c.excerpt, c.dots), "解析错误", MessageButtons::kOk,
              MessageIcon::kError, false);
  }
}

// These bodies are all valid JSON, so they get past the parse error. The data key must belong to
// the top-level object: the one nested in the array is not searched for, and a bare number has no
// members at all.
TEST_F(ProductConfigLoaderTest, ReplyWithoutDataIsRefused) {
  for (const char* body : {R"({"code":0,"msg":"ok"})", R"([{"data":{}}])", "42"}) {
    SessionState session;
    FakeTransport transport;
    FakeDesktop desktop;
    transport.PushStatus(200, body);
    EXPECT_FALSE(LoadProductConfig(session, transport, closing, desktop, 1)) << body;
    ASSERT_EQ(desktop.boxes.size(), 1u) << body;
    ExpectBox(desktop.boxes[0], "JSON 数据缺少 data 字段", "解析错误", MessageButtons::kOk,
              MessageIcon::kError, false);
  }
}

// A nonzero code in the envelope does not refuse the reply; the load goes on as long as data is
// there.
TEST_F(ProductConfigLoaderTest, EnvelopeCodeIsNotExamined) {
  std::string body =
      R"({"code":1,"msg":"disabled","data":{"product":{"name":"P"},"exe_layout":)" + Quote(kLayout) + "}}";
  EXPECT_TRUE(LoadBody(body));
  EXPECT_EQ(session.config.product_name, "P");
  EXPECT_TRUE(desktop.boxes.empty());
}

// The product name arrives under an upper-case key and is still found, so that lookup ignores
// case. A discount may be a JSON number or a text starting with one: "12.5元" gives 12.5.
TEST_F(ProductConfigLoaderTest, ReadsProductTextsAndDiscountAmounts) {
  ASSERT_TRUE(
      LoadBody(ProductBody(R"("product":{"NAME":"星光 Pro","service_content":"svc","install_guide":"guide",)"
                           R"("exe_home_poster_title":"大标题","exe_home_poster_subtitle":"sub",)"
                           R"("exe_home_poster_desc":"desc","discount_amount_1":5.5,)"
                           R"("discount_amount_2":"12.5元"})")));
  const ProductConfig& config = session.config;
  EXPECT_EQ(config.product_name, "星光 Pro");
  EXPECT_EQ(config.service_content, "svc");
  EXPECT_EQ(config.install_guide, "guide");
  EXPECT_EQ(config.exe_home_poster_title, "大标题");
  EXPECT_EQ(config.exe_home_poster_subtitle, "sub");
  EXPECT_EQ(config.exe_home_poster_desc, "desc");
  EXPECT_DOUBLE_EQ(config.discount_amount_1, 5.5);
  EXPECT_DOUBLE_EQ(config.discount_amount_2, 12.5);
  // The poster title reached the home page, and the scan page got the shared copy of it.
  EXPECT_EQ(session.layout.home.blocks[0].content, "大标题");
  ASSERT_FALSE(session.layout.scan.blocks.empty());
  EXPECT_EQ(session.layout.scan.blocks[0].content, "大标题");
}

// A value of the wrong type is treated like a missing one and does not fail the load. The boolean
// true does not become a discount of 1, and "abc" has no leading number, so both amounts stay 0.
TEST_F(ProductConfigLoaderTest, IllTypedProductFieldsKeepDefaults) {
  ASSERT_TRUE(LoadBody(ProductBody(R"("product":{"name":7,"service_content":null,"install_guide":["x"],)"
                                   R"("discount_amount_1":true,"discount_amount_2":"abc"})")));
  const ProductConfig& config = session.config;
  EXPECT_EQ(config.product_name, "");
  EXPECT_EQ(config.service_content, "");
  EXPECT_EQ(config.install_guide, "");
  EXPECT_EQ(config.discount_amount_1, 0);
  EXPECT_EQ(config.discount_amount_2, 0);
  // The reply carries no poster title, so the layout keeps its own text; in the previous test the
  // product's title replaced it.
  EXPECT_EQ(session.layout.home.blocks[0].content, "layout title");
}

// A reduced copy of VersionOption with just the fields these tests compare, so that whole lists
// can be checked with one equality.
struct VersionView {
  int32_t id;
  std::string name;
  std::string price;
  bool operator==(const VersionView& o) const { return id == o.id && name == o.name && price == o.price; }
};

// Lets GoogleTest print readable entries when lists differ. It must stay in the same namespace as
// VersionView, because the library finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const VersionView& v) {
  return out << "{" << v.id << ", " << v.name << ", " << v.price << "}";
}

// Keeps the order of the list, since the order is part of what the callers check.
std::vector<VersionView> Views(const std::vector<VersionOption>& versions) {
  std::vector<VersionView> views;
  for (const VersionOption& v : versions) views.push_back({v.id, v.name, v.price});
  return views;
}

// An entry needs a numeric id and a text name, otherwise it is skipped; id 4.7 is cut to 4. A sort
// that is missing or not a number counts as 999, so it lands between 998 and 1000. Number prices
// are written with two decimals and text prices kept as they are. In the shared id case the sorted
// order is second (1), other (5), later (9), but each id then takes the data of its first array
// entry, so 8, 9, 8 shows later, other, later.
TEST_F(ProductConfigLoaderTest, VersionsAreFilteredTypedAndSorted) {
  const struct {
    const char* name;
    const char* versions;
    std::vector<VersionView> expected;
  } cases[] = {
      {"sort 3 1 2",
       R"([{"id":3,"name":"c","sort":3},{"id":1,"name":"a","sort":1},{"id":2,"name":"b","sort":2}])",
       {{1, "a", ""}, {2, "b", ""}, {3, "c", ""}}},
      {"equal sort keeps array order",
       R"([{"id":1,"name":"x","sort":5},{"id":2,"name":"y","sort":5},{"id":3,"name":"z","sort":4}])",
       {{3, "z", ""}, {1, "x", ""}, {2, "y", ""}}},
      {"missing sort is 999",
       R"([{"id":1,"name":"none"},{"id":2,"name":"big","sort":1000},{"id":3,"name":"small","sort":998},)"
       R"({"id":4,"name":"text sort","sort":"1"}])",
       {{3, "small", ""}, {1, "none", ""}, {4, "text sort", ""}, {2, "big", ""}}},
      {"skips bad entries",
       R"([{"id":"1","name":"string id"},{"name":"no id"},{"id":2},{"id":3,"name":5},{"id":null,"name":"n"},)"
       R"(7,"text",{"id":4.7,"name":"kept"}])",
       {{4, "kept", ""}}},
      {"price rules",
       R"([{"id":1,"name":"n9","price":9},{"id":2,"name":"n19.9","price":19.9},)"
       R"({"id":3,"name":"s","price":"¥ 9.9 起"},{"id":4,"name":"b","price":true},{"id":5,"name":"none"},)"
       R"({"id":6,"name":"neg","price":-2.5},{"id":7,"name":"big","price":1e6}])",
       {{1, "n9", "9.00"},
        {2, "n19.9", "19.90"},
        {3, "s", "¥ 9.9 起"},
        {4, "b", ""},
        {5, "none", ""},
        {6, "neg", "-2.50"},
        {7, "big", "1000000.00"}}},
      {"shared id takes the first entry's id, name and price",
       R"([{"id":8,"name":"later","price":"2","sort":9},{"id":8,"name":"second","price":"3","sort":1},)"
       R"({"id":9,"name":"other","price":"4","sort":5}])",
       {{8, "later", "2"}, {9, "other", "4"}, {8, "later", "2"}}},
      {"not an array", R"({"id":1,"name":"a"})", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SessionState session;
    FakeTransport transport;
    FakeDesktop desktop;
    transport.PushStatus(200, ProductBody(std::string(R"("versions":)") + c.versions));
    ASSERT_TRUE(LoadProductConfig(session, transport, closing, desktop, 1));
    EXPECT_EQ(Views(session.config.versions), c.expected);
    // The separate list of names must match the versions one for one, in sorted order and with
    // shared ids already resolved.
    std::vector<std::string> names;
    for (const VersionView& v : c.expected) names.push_back(v.name);
    EXPECT_EQ(session.config.version_names, names);
    // The first version after sorting becomes the selected one, not the first in the reply. With
    // no versions, the index and the price are not checked.
    if (!c.expected.empty()) {
      EXPECT_EQ(session.selected_version_index, 0);
      EXPECT_EQ(session.selected_version_id, c.expected[0].id);
      EXPECT_EQ(session.selected_version_name, c.expected[0].name);
      EXPECT_EQ(session.selected_version_price, c.expected[0].price);
    } else {
      EXPECT_EQ(session.selected_version_id, 0);
      EXPECT_EQ(session.selected_version_name, "");
    }
  }
}

// An unstable sort can keep short lists in order by chance, so this one uses 40 entries with only
// two sort values.
TEST_F(ProductConfigLoaderTest, LongVersionListSortsStably) {
  std::string versions = "[";
  std::vector<VersionView> expected_front, expected_back;
  for (int i = 0; i < 40; ++i) {
    // Odd entries get sort 1 and even ones 2, so the result must be 1, 3, ... 39 followed by 0, 2,
    // ... 38.
    int sort = i % 2 == 0 ? 2 : 1;
    std::string name = "v" + std::to_string(i);
    versions += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"name":")" + name +
                R"(","sort":)" + std::to_string(sort) + "}";
    (sort == 1 ? expected_front : expected_back).push_back({i, name, ""});
  }
  versions += "]";
  ASSERT_TRUE(LoadBody(ProductBody(R"("versions":)" + versions)));
  // Both halves were filled in array order, so joining them gives exactly what a stable sort
  // produces.
  expected_front.insert(expected_front.end(), expected_back.begin(), expected_back.end());
  EXPECT_EQ(Views(session.config.versions), expected_front);
}

// The names reach the dropdown in sorted order, although the reply lists them the other way round,
// and the service address reaches the button whose action is open_url. This needs the settings and
// versions to be read before the layout is completed.
TEST_F(ProductConfigLoaderTest, LayoutReceivesVersionNamesAndServiceUrl) {
  ASSERT_TRUE(LoadBody(
      ProductBody(R"("versions":[{"id":2,"name":"专业版","sort":2},{"id":1,"name":"基础版","sort":1}],)"
                  R"("html_settings":{"service_url":"https://kf.example/chat"})")));
  EXPECT_EQ(session.config.service_url, "https://kf.example/chat");
  const LayoutPage& home = session.layout.home;
  // The block positions used below are those of kLayout: text, dropdown, button.
  ASSERT_EQ(home.blocks.size(), 3u);
  EXPECT_EQ(home.blocks[1].options, (std::vector<std::string>{"基础版", "专业版"}));
  EXPECT_EQ(home.blocks[2].action_url, "https://kf.example/chat");
}

// Texts and numbers follow different rules. The number 1.9 is cut to 1 and counts as on, while 2
// is off; the text "10" is on, but "true" as text is off. An absent key, a null and an array all
// leave the default, which is on.
TEST_F(ProductConfigLoaderTest, ServiceButtonFlagTypes) {
  const struct {
    const char* value;  // null: key absent
    bool expected;
  } cases[] = {
      {nullptr, true},      {R"("0")", false}, {R"("1")", true}, {R"("10")", true}, {R"("")", false},
      {R"("true")", false}, {"0", false},      {"1", true},      {"1.9", true},     {"2", false},
      {"true", true},       {"false", false},  {"null", true},   {"[1]", true},
  };
  for (const auto& c : cases) {
    SessionState session;
    FakeTransport transport;
    FakeDesktop desktop;
    std::string settings = c.value ? std::string(R"("show_service_button_non_order":)") + c.value : "";
    transport.PushStatus(200, ProductBody(R"("html_settings":{)" + settings + "}"));
    ASSERT_TRUE(LoadProductConfig(session, transport, closing, desktop, 1));
    EXPECT_EQ(session.config.show_service_button_non_order, c.expected) << (c.value ? c.value : "absent");
  }
}

// The channel named in the reply is used only if it is enabled; otherwise WeChat is tried first,
// then Alipay. The name must match exactly: "Alipay" with a capital is not recognised, so WeChat
// wins although both are enabled. The enabled flags accept numbers only, cut to a whole number, so
// 1.5 switches a channel on while true and "1" do not.
TEST_F(ProductConfigLoaderTest, PayConfigAndChannelRule) {
  const struct {
    const char* pay_config;  // null: no "pay_config"
    const char* channel;
    bool wechat;
    bool alipay;
  } cases[] = {
      {nullptr, "", false, false},
      {R"({"default_channel":"alipay","alipay_enabled":0,"wechat_enabled":1})", "wechat", true, false},
      {R"({"default_channel":"alipay","alipay_enabled":1,"wechat_enabled":1})", "alipay", true, true},
      {R"({"default_channel":"wechat","alipay_enabled":1,"wechat_enabled":1})", "wechat", true, true},
      {R"({"default_channel":"wechat","alipay_enabled":1,"wechat_enabled":0})", "alipay", false, true},
      {R"({"alipay_enabled":1})", "alipay", false, true},
      {R"({"default_channel":"WeChat","wechat_enabled":0,"alipay_enabled":1})", "alipay", false, true},
      {R"({"default_channel":"Alipay","wechat_enabled":1,"alipay_enabled":1})", "wechat", true, true},
      {R"({"wechat_enabled":true,"alipay_enabled":"1"})", "", false, false},
      {R"({"wechat_enabled":0,"alipay_enabled":0})", "", false, false},
      {R"({"wechat_enabled":1.5})", "wechat", true, false},
      {R"("not an object")", "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pay_config ? c.pay_config : "absent");
    SessionState session;
    FakeTransport transport;
    FakeDesktop desktop;
    // A new session already has WeChat selected, so the cases with no enabled channel prove that
    // the loader overwrites the channel even without a pay_config.
    ASSERT_EQ(session.pay_channel, "wechat");
    transport.PushStatus(200,
                         ProductBody(c.pay_config ? std::string(R"("pay_config":)") + c.pay_config : ""));
    ASSERT_TRUE(LoadProductConfig(session, transport, closing, desktop, 1));
    EXPECT_EQ(session.pay_channel, c.channel);
    EXPECT_EQ(session.config.wechat_enabled, c.wechat);
    EXPECT_EQ(session.config.alipay_enabled, c.alipay);
  }
}

// A lifetime is cut to whole seconds and kept only from 1 upwards, so 0.5 becomes 0 and is ignored
// like -5. Texts and booleans are ignored too, even "300".
TEST_F(ProductConfigLoaderTest, QrLifetimesBelowOneSecondAreIgnored) {
  const struct {
    const char* wechat;
    const char* alipay;
    int32_t wechat_s;
    int32_t alipay_s;
  } cases[] = {
      {"300", "90", 300, 90},
      {"0", "-5", 0, 0},
      {R"("300")", "true", 0, 0},
      {"1", "0.5", 1, 0},
  };
  for (const auto& c : cases) {
    SessionState session;
    FakeTransport transport;
    FakeDesktop desktop;
    transport.PushStatus(
        200, ProductBody(std::string(R"("pay_config":{"default_channel":"alipay","wechat_v1_expire":)") +
                         c.wechat + R"(,"alipay_v1_expire":)" + c.alipay + "}"));
    ASSERT_TRUE(LoadProductConfig(session, transport, closing, desktop, 1));
    // The configuration keeps the channel name as the reply gave it, although no channel is
    // enabled here; the choice of a usable one goes into the session's pay_channel.
    EXPECT_EQ(session.config.default_channel, "alipay");
    EXPECT_EQ(session.config.qr_expire_wechat_s, c.wechat_s) << c.wechat;
    EXPECT_EQ(session.config.qr_expire_alipay_s, c.alipay_s) << c.alipay;
  }
}

// The layout must be a JSON text, not an object. The product's own text comes first and data's is
// the fallback, also when the product has the key with another type. When neither is a text, the
// load is refused.
TEST_F(ProductConfigLoaderTest, LayoutTextSources) {
  const std::string product_layout = R"({"home":{"blocks":[{"type":"text","content":"from product"}]}})";
  const std::string data_layout = R"({"home":{"blocks":[{"type":"text","content":"from data"}]}})";
  const struct {
    const char* name;
    std::string data;
    const char* home_content;  // null: refused
  } cases[] = {
      {"product's layout first",
       R"("product":{"exe_layout":)" + Quote(product_layout) + R"(},"exe_layout":)" + Quote(data_layout),
       "from product"},
      {"data's layout", R"("product":{"name":"n"},"exe_layout":)" + Quote(data_layout), "from data"},
      {"product's layout as an object falls back",
       R"("product":{"exe_layout":{"home":{}}},"exe_layout":)" + Quote(data_layout), "from data"},
      {"no layout", R"("product":{"name":"n"})", nullptr},
      {"layout as an object", R"("exe_layout":)" + data_layout, nullptr},
      {"layout as a number", R"("product":{"exe_layout":1},"exe_layout":2)", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SessionState session;
    FakeTransport transport;
    FakeDesktop desktop;
    // The null layout stops ProductBody from adding kLayout, which would otherwise give every case
    // a usable fallback.
    transport.PushStatus(200, ProductBody(c.data, nullptr));
    bool loaded = LoadProductConfig(session, transport, closing, desktop, 1);
    if (c.home_content) {
      ASSERT_TRUE(loaded);
      ASSERT_EQ(session.layout.home.blocks.size(), 1u);
      EXPECT_EQ(session.layout.home.blocks[0].content, c.home_content);
      EXPECT_TRUE(desktop.boxes.empty());
    } else {
      EXPECT_FALSE(loaded);
      ASSERT_EQ(desktop.boxes.size(), 1u);
      ExpectBox(desktop.boxes[0], "产品数据中缺少 exe_layout 字段\n\n请在后台配置产品的 EXE 布局", "配置错误",
                MessageButtons::kOk, MessageIcon::kError, false);
    }
  }
}

// A layout text that exists but yields no home blocks is only a warning, unlike a missing one,
// which refuses the load. Blocks on the scan page do not make up for an empty home page.
TEST_F(ProductConfigLoaderTest, EmptyHomePageWarnsButLoads) {
  for (const char* layout :
       {"not json at all", "", R"({"home":{"blocks":[]},"scan":{"blocks":[{"type":"text"}]}})",
        R"({"scan":{"blocks":[]}})"}) {
    SessionState session;
    FakeTransport transport;
    FakeDesktop desktop;
    transport.PushStatus(200, ProductBody(R"("product":{"name":"n"})", layout));
    EXPECT_TRUE(LoadProductConfig(session, transport, closing, desktop, 1)) << layout;
    EXPECT_TRUE(session.layout.home.blocks.empty());
    ASSERT_EQ(desktop.boxes.size(), 1u) << layout;
    ExpectBox(desktop.boxes[0], "EXE 布局数据为空\n\n请在后台配置产品的 EXE 布局", "配置错误",
              MessageButtons::kOk, MessageIcon::kWarning, false);
    // The product data read from the same reply stays in the session despite the unusable layout.
    EXPECT_EQ(session.config.product_name, "n");
  }
}

}  // namespace
