/*
 * Exercises the JSON helpers on small literal texts: parsing into an owning document, finding a
 * member and reading it as a typed value. The readers return whether they found a fitting value
 * and write to their output only then, so a caller can fill in the default first. Numbers outside
 * the target type's range are clamped, not refused.
 */
#include "base/json.h"

#include <gtest/gtest.h>

#include <cfloat>

#include <climits>
#include <memory>
#include <string>

namespace {

TEST(LayoutJson, ParseRejectsEmptyAndNonJson) {
  EXPECT_EQ(ParseJson(""), nullptr);
  EXPECT_EQ(ParseJson("not json"), nullptr);
  EXPECT_EQ(ParseJson("{\"a\":"), nullptr);
  EXPECT_NE(ParseJson("{}"), nullptr);
}

// The bytes handed over need no terminating zero: a heap block of exactly the text's size
// lets the address sanitizer catch any read past the end.
TEST(LayoutJson, ParseReadsOnlyTheGivenBytes) {
  const std::string text = "{\"home\":{\"blocks\":[{\"type\":\"text\"}]}}";
  std::unique_ptr<char[]> exact(new char[text.size()]);
  std::copy(text.begin(), text.end(), exact.get());
  JsonDoc doc = ParseJson(std::string_view(exact.get(), text.size()));
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(cJSON_IsObject(JsonMember(doc.get(), "home")));

  // A text cut inside a string must not run on into the memory after it.
  std::unique_ptr<char[]> cut(new char[10]);
  // The first ten bytes end with the quote that opens "blocks", so the parser meets the end of the
  // input inside a string.
  std::copy(text.begin(), text.begin() + 10, cut.get());
  EXPECT_EQ(ParseJson(std::string_view(cut.get(), 10)), nullptr);
}

TEST(LayoutJson, MemberIgnoresCaseAndTakesTheFirst) {
  JsonDoc doc = ParseJson(R"({"Name": 1, "NAME": 2, "other": 3})");
  ASSERT_NE(doc, nullptr);
  const cJSON* name = JsonMember(doc.get(), "name");
  ASSERT_NE(name, nullptr);
  // Both spellings match "name", and the value 1 shows that the earlier one was taken.
  EXPECT_EQ(name->valuedouble, 1);
  EXPECT_EQ(JsonMember(doc.get(), "missing"), nullptr);
  EXPECT_EQ(JsonMember(nullptr, "name"), nullptr);

  JsonDoc array = ParseJson(R"([{"name": 1}])");
  // An array has no members of its own, and the objects inside it are not searched.
  EXPECT_EQ(JsonMember(array.get(), "name"), nullptr);
}

struct IntCase {
  const char* json;
  int32_t expected;
};

TEST(LayoutJson, IntDropsTheFractionAndClamps) {
  const IntCase cases[] = {
      {"12.9", 12},       {"-12.9", -12},           {"0.5", 0},   {"2147483647", INT_MAX}, {"1e12", INT_MAX},
      {"-1e12", INT_MIN}, {"-2147483648", INT_MIN}, {"15.9", 15},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.json);
    JsonDoc doc = ParseJson(std::string("{\"v\":") + c.json + "}");
    ASSERT_NE(doc, nullptr);
    // None of the expected results is -7, so a read that left the output alone would be noticed.
    int32_t out = -7;
    EXPECT_TRUE(ReadInt(doc.get(), "v", out));
    EXPECT_EQ(out, c.expected);
  }
}

// Types are not converted: the number 1 is no bool, the text "5" no integer and true no float.
TEST(LayoutJson, GettersLeaveTheDefaultOnOtherTypes) {
  JsonDoc doc = ParseJson(R"({"s": 5, "n": "5", "b": 1, "f": true, "ok": "yes"})");
  ASSERT_NE(doc, nullptr);
  std::string s = "keep";
  int32_t n = 7;
  bool b = false;
  float f = 2.5f;
  EXPECT_FALSE(ReadString(doc.get(), "s", s));
  EXPECT_FALSE(ReadInt(doc.get(), "n", n));
  EXPECT_FALSE(ReadBool(doc.get(), "b", b));
  EXPECT_FALSE(ReadFloat(doc.get(), "f", f));
  EXPECT_FALSE(ReadString(doc.get(), "absent", s));
  EXPECT_EQ(s, "keep");
  EXPECT_EQ(n, 7);
  EXPECT_FALSE(b);
  EXPECT_EQ(f, 2.5f);
  EXPECT_TRUE(ReadString(doc.get(), "OK", s));
  EXPECT_EQ(s, "yes");
}

}  // namespace

namespace {

// 1e300 fits a double but not a float, where FLT_MAX is about 3.4e38. Converting it without a
// clamp would be undefined behaviour.
TEST(LayoutJson, FloatsBeyondFloatRangeAreClamped) {
  JsonDoc doc = ParseJson(R"({"big": 1e300, "small": -1e300, "plain": 1.25})");
  ASSERT_NE(doc, nullptr);
  float f = 0;
  EXPECT_TRUE(ReadFloat(doc.get(), "big", f));
  EXPECT_EQ(f, FLT_MAX);
  EXPECT_TRUE(ReadFloat(doc.get(), "small", f));
  EXPECT_EQ(f, -FLT_MAX);
  EXPECT_TRUE(ReadFloat(doc.get(), "plain", f));
  EXPECT_EQ(f, 1.25f);
}

}  // namespace
