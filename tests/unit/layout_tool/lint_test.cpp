// shopfront-layout lint: one small layout per kind of fault, each giving exactly its finding at
// its line, column and JSON pointer; the demo layout and the demo shop's reply lint clean.

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "json_locator.h"
#include "layout_tool/lint_cases.h"
#include "layout_cli.h"
#include "layout_lint.h"

namespace {

// Adds nothing of its own; it only gives TEST_P a suite that receives a FaultCase as its
// parameter.
class LintFaultTable : public testing::TestWithParam<FaultCase> {};

TEST_P(LintFaultTable, GivesExactlyItsFinding) {
  const FaultCase& fault = GetParam();
  const LintResult result = LintText(Document(fault.page, fault.blocks));
  // Gathered before the count is checked, so that a wrong count prints the findings themselves.
  std::string all;
  for (const LintFinding& finding : result.findings) all += FormatFinding("f", finding) + "\n";
  // The count is exact: a fault that also sets off a second finding fails here. It has to be an
  // ASSERT, since the next line reads element 0.
  ASSERT_EQ(result.findings.size(), 1u) << fault.name << ":\n" << all;
  const LintFinding& finding = result.findings[0];
  EXPECT_EQ(finding.severity, fault.severity);
  EXPECT_EQ(finding.line, fault.line);
  EXPECT_EQ(finding.column, fault.column);
  EXPECT_EQ(finding.pointer, fault.pointer);
  EXPECT_NE(finding.message.find(fault.message), std::string::npos) << finding.message;
  // An empty did_you_mean is found at position 0 of any message, so rows without a suggestion pass
  // this check.
  EXPECT_NE(finding.message.find(fault.did_you_mean), std::string::npos) << finding.message;
  // Warnings are left out of errors, so a warning row expects 0.
  EXPECT_EQ(result.errors, fault.severity == FindingSeverity::kError ? 1u : 0u);
}

// Googletest accepts only letters, digits and underscores in these names, and they must be unique.
// "unknown block type" becomes "unknown_block_type"; two rows whose names differ only in
// punctuation would clash.
std::string CaseName(const testing::TestParamInfo<FaultCase>& info) {
  std::string name;
  // The cast matters because isalnum is undefined for negative values, which a plain char can
  // hold.
  for (const char* c = info.param.name; *c; ++c) name += (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Faults, LintFaultTable, testing::ValuesIn(kCases), CaseName);

// The fault table leans on this: a finding from the filler would add to the count of its cases.
TEST(LayoutLint, TheFillerDocumentIsClean) { EXPECT_TRUE(LintText(Document("home", kFiller)).findings.empty()); }

TEST(LayoutLint, TheDemoLayoutLintsClean) {
  const std::string text = ReadSource("tools/demo-shop/layout.json");
  // Tells a missing or empty file apart from a layout with faults.
  ASSERT_FALSE(text.empty());
  const LintResult result = LintText(text);
  // Reports each finding as a failure of its own, with its place, where a bare count would say
  // little.
  for (const LintFinding& finding : result.findings) ADD_FAILURE() << FormatFinding("layout.json", finding);
}

// A reply shaped as the demo shop's, with the demo layout packed into "exe_layout".
std::string EscapedJsonString(const std::string& text) {
  // Escapes just quotes, backslashes and line feeds. JSON allows no raw control characters in a
  // string, so text with tabs or carriage returns would make the reply invalid. UTF-8 bytes pass
  // through unchanged.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Reply(const std::string& layout, const std::string& pay_config = R"({"default_channel": "wechat", "wechat_enabled": 1, "alipay_enabled": 1})",
                  const std::string& show = "\"1\"") {
  return "{\"code\": 0, \"msg\": \"ok\", \"data\": {\n"
         "\"product\": {\"name\": \"Demo\", \"discount_amount_1\": 10, \"discount_amount_2\": \"14.90\",\n"
         "\"exe_layout\": " + EscapedJsonString(layout) + "},\n"
         "\"versions\": [{\"id\": 1, \"name\": \"Basic\", \"price\": \"29.90\", \"sort\": 1}],\n"
         "\"html_settings\": {\"service_url\": \"http://127.0.0.1:18080/service\", \"show_service_button_non_order\": " + show + "},\n"
         "\"pay_config\": " + pay_config + "}}\n";
}

TEST(LayoutLint, TheDemoReplyLintsClean) {
  const LintResult result = LintText(Reply(ReadSource("tools/demo-shop/layout.json")));
  // LintText is not told what it gets; it recognises the reply by its content.
  EXPECT_TRUE(result.is_reply);
  for (const LintFinding& finding : result.findings) ADD_FAILURE() << FormatFinding("reply.json", finding);
}

TEST(LayoutLint, AFindingInsideExeLayoutIsPlacedInTheReply) {
  // The layout's own line 2 is the reply's line 3; its escapes ("\n", "\"") count as written.
  const LintResult result = LintText(Reply(Document("home", R"json({"type": "txet", "x": 0, "y": 0, "w": 10, "h": 30})json")));
  ASSERT_EQ(result.findings.size(), 1u);
  // The pointer stays relative to the layout, without a /data/product/exe_layout prefix, while
  // line and column refer to the reply.
  EXPECT_EQ(result.findings[0].pointer, "/home/blocks/0/type");
  // Must be built from the same block as the text linted above, or the offsets no longer agree.
  const std::string reply = Reply(Document("home", R"json({"type": "txet", "x": 0, "y": 0, "w": 10, "h": 30})json"));
  // Inside exe_layout a quote takes two characters, a backslash and the quote, so the key's
  // position is that of its backslash. The fillers have type "border", so the search can only hit
  // the faulty block.
  const size_t at = reply.find("\\\"type\\\": \\\"txet\\\"");
  const TextPosition expected = PositionsOf(reply, {at}).at(0);
  EXPECT_EQ(result.findings[0].line, expected.line);
  EXPECT_EQ(result.findings[0].column, expected.column);
  // A line number counted by hand, so that the check does not rest on PositionsOf alone.
  EXPECT_EQ(result.findings[0].line, 3u);
}

TEST(LayoutLint, AReplyWithoutChannelsPricesOrVersionsIsAnError) {
  const std::string layout = Document("home", kFiller);
  // The string "1" does not switch a channel on here, although show and the prices may be strings.
  // The missing default_channel is not the cause: a later test passes only wechat_enabled as the
  // number 1 and gets no finding for pay_config.
  LintResult result = LintText(Reply(layout, R"({"wechat_enabled": 0, "alipay_enabled": "1"})"));
  ASSERT_EQ(result.findings.size(), 1u);
  EXPECT_EQ(result.findings[0].pointer, "/data/pay_config");
  EXPECT_EQ(result.findings[0].line, 6u);

  std::string no_price = Reply(layout);
  // The 18 characters are the whole of the search text, leading comma included, so what remains is
  // valid JSON. If Reply's wording changes, find returns npos and replace throws.
  no_price.replace(no_price.find(", \"price\": \"29.90\""), 18, "");
  result = LintText(no_price);
  ASSERT_EQ(result.findings.size(), 1u);
  EXPECT_EQ(result.findings[0].pointer, "/data/versions/0");
  EXPECT_NE(result.findings[0].message.find("no \"price\""), std::string::npos);

  std::string no_versions = Reply(layout);
  // Renaming the key keeps the JSON valid while "versions" is gone; 10 is the length of the key
  // with its quotes.
  no_versions.replace(no_versions.find("\"versions\""), 10, "\"editions\"");
  result = LintText(no_versions);
  // Further findings may follow, but the missing list has to come first.
  ASSERT_FALSE(result.findings.empty());
  EXPECT_NE(result.findings[0].message.find("no \"versions\""), std::string::npos);
}

TEST(LayoutLint, AConditionTheProductTurnsOffIsNeverTrue) {
  // The condition's name is a known one, so the bare layout would give no such finding. It takes
  // the reply's show value, here the string "0", to see that the block can never appear.
  const LintResult result = LintText(
      Reply(Document("home", R"json({"type": "text", "x": 0, "y": 0, "w": 10, "h": 30, "visible_when": "show_service_button_non_order"})json"),
            R"({"wechat_enabled": 1})", "\"0\""));
  ASSERT_EQ(result.findings.size(), 1u);
  EXPECT_EQ(result.findings[0].pointer, "/home/blocks/0/visible_when");
  EXPECT_NE(result.findings[0].message.find("never true"), std::string::npos);
}

TEST(LayoutLint, AMissingPageAndNonJsonAreErrors) {
  LintResult result = LintText("{\"home\": {\"blocks\": []}, \"scan\": {\"blocks\": []}}");
  // The count is left open; only the first finding is fixed. An absent page is reported at the
  // pointer it would have had.
  ASSERT_GE(result.findings.size(), 1u);
  EXPECT_EQ(result.findings[0].pointer, "/order");
  EXPECT_NE(result.findings[0].message.find("\"order\" is missing"), std::string::npos);
  result = LintText("{\"home\": [ not json");
  // Text that does not parse gives a single finding at 1:1, not at column 12 where it breaks.
  ASSERT_EQ(result.findings.size(), 1u);
  EXPECT_EQ(result.findings[0].severity, FindingSeverity::kError);
  EXPECT_EQ(result.findings[0].line, 1u);
  EXPECT_EQ(result.findings[0].column, 1u);
}

TEST(LayoutLint, FindingsFormat) {
  // The values follow the order of the struct's members: severity, line, column, pointer, message.
  // The output has the file:line:column form that compilers use, with the pointer last in
  // brackets.
  LintFinding finding{FindingSeverity::kWarning, 3, 7, "/home/blocks/0/colour", "unknown field"};
  EXPECT_EQ(FormatFinding("l.json", finding), "l.json:3:7: warning: unknown field [/home/blocks/0/colour]");
}

TEST(LayoutLint, AnyBytesLintWithoutCrashing) {
  // Covers roots of the wrong type, blocks that are not objects, data that is not an object, and
  // an exe_layout cut off inside a key. The 100000 open brackets would exhaust the stack of a
  // parser that recurses without a depth limit.
  const std::string samples[] = {"", "\0\xff", "[]", "null", "{\"home\": 5}", "{\"home\": {\"blocks\": [1, [], null]}}",
                                 std::string(100000, '['), "{\"data\": 1}", "{\"data\": {\"product\": {\"exe_layout\": \"{\\\"home\"}}}"};
  for (const std::string& text : samples) {
    const LintResult result = LintText(text);
    // How many findings a sample gives is left open, but each must have a 1-based line, even for
    // empty text.
    for (const LintFinding& finding : result.findings) EXPECT_GE(finding.line, 1u);
  }
}

TEST(LayoutCli, ExitCodes) {
  std::ostringstream out, err;
  // A missing path and a missing command give the same exit code as a file that cannot be read.
  EXPECT_EQ(RunLayoutCommand({"lint", "/nonexistent/layout.json"}, out, err), kLintUnreadable);
  EXPECT_EQ(RunLayoutCommand({"lint"}, out, err), kLintUnreadable);
  EXPECT_EQ(RunLayoutCommand({}, out, err), kLintUnreadable);
  const std::string demo = std::string(SHOPFRONT_SOURCE_DIR) + "/tools/demo-shop/layout.json";
  // The stream collects output across runs, so it is emptied before each run whose output is
  // checked.
  out.str("");
  EXPECT_EQ(RunLayoutCommand({"lint", demo}, out, err), kLintClean);
  // A clean plain run prints nothing, while --json below still writes its error count.
  EXPECT_EQ(out.str(), "");
  out.str("");
  EXPECT_EQ(RunLayoutCommand({"lint", "--json", demo}, out, err), kLintClean);
  EXPECT_NE(out.str().find("\"errors\": 0"), std::string::npos);
}

}  // namespace
