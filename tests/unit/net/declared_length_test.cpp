#include <gtest/gtest.h>

#include <string>

#include "net/declared_length.h"
#include "net/exchange_deadline.h"

namespace {

TEST(DeclaredLengthTest, OnlyANumberPastTheLimitNamesAnOversizedBody) {
  const std::string limit = std::to_string(kMaxReplyBodyBytes);
  const std::string past = std::to_string(kMaxReplyBodyBytes + 1);
  const struct {
    std::string value;
    bool oversized;
  } cases[] = {
      {"0", false},
      {"1234", false},
      {limit, false},
      {past, true},
      {"1073741824", true},
      {"  " + past + "\t", true},                 // blanks around the number
      {"0000000000000000000000000001", false},    // leading zeros do not make it long
      {"99999999999999999999999999999999", true},  // far beyond any integer type
      {"", false},
      {"   ", false},
      {"-1", false},
      {"+" + past, false},
      {past + "x", false},
      {past + ", " + past, false},  // a list is no single length
      {"1 073 741 824", false},
      {"0x7fffffff", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeclaresOversizedBody(c.value), c.oversized) << '"' << c.value << '"';
  }
}

}  // namespace
