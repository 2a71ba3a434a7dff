/*
 * Checks FollowRedirect, which takes the exchange just made, its status and the location it was
 * given, and returns either the next exchange or nothing. One test covers where the next request
 * goes, the other what it keeps of the POST; both start from an exchange built by Post.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net/redirect_rule.h"

namespace {

HttpExchange Post(std::string url) {
  HttpExchange e;
  e.url = std::move(url);
  e.post = true;
  // Body and content type are filled so that a field cleared by the redirect can be told from one
  // that was never set.
  e.body = "action=check_order&code=6&phone=13800138000";
  e.content_type = "application/x-www-form-urlencoded";
  e.timeout_s = 10;
  return e;
}

TEST(RedirectRuleTest, WhereARedirectLeads) {
  // The path and query matter for relative locations: next?y=2 replaces shop?x=1 and gives
  // /api/next?y=2, /v2/shop replaces the whole path, and //other.example.com:8443/shop keeps
  // nothing but the https.
  const std::string from = "https://shop.example.com/api/shop?x=1";
  const struct {
    int32_t status;
    const char* location;
    const char* to;  // nullptr: not followed
  } cases[] = {
      {301, "https://new.example.com/api/shop", "https://new.example.com/api/shop"},
      {302, "/v2/shop", "https://shop.example.com/v2/shop"},
      {303, "//other.example.com:8443/shop", "https://other.example.com:8443/shop"},
      {307, "next?y=2", "https://shop.example.com/api/next?y=2"},
      {308, "  HTTPS://Shop.Example.com/moved#top ", "https://Shop.Example.com/moved"},
      {302, "http://shop.example.com/api/shop", nullptr},  // never from https down to http
      {301, "ftp://shop.example.com/file", nullptr},
      {302, "", nullptr},
      {300, "/choices", nullptr},
      {304, "/cached", nullptr},
      {200, "/elsewhere", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<HttpExchange> next = FollowRedirect(Post(from), c.status, c.location);
    ASSERT_EQ(next.has_value(), c.to != nullptr) << c.status << ' ' << c.location;
    if (next) {
      EXPECT_EQ(next->url, c.to) << c.status << ' ' << c.location;
    }
  }
  // Plain http may go up to https.
  const auto up =
      FollowRedirect(Post("http://shop.example.com/api/shop"), 301, "https://shop.example.com/api/shop");
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(up->url, "https://shop.example.com/api/shop");
}

TEST(RedirectRuleTest, OnlyTemporaryAndPermanentRedirectsKeepThePost) {
  for (int32_t status : {301, 302, 303, 307, 308}) {
    const auto next = FollowRedirect(Post("https://shop.example.com/api/shop"), status, "/v2/shop");
    ASSERT_TRUE(next.has_value()) << status;
    // 301, 302 and 303 drop the POST together with its body and content type; 307 and 308 repeat
    // it whole.
    const bool keeps = status == 307 || status == 308;
    EXPECT_EQ(next->post, keeps) << status;
    EXPECT_EQ(next->body.empty(), !keeps) << status;
    EXPECT_EQ(next->content_type.empty(), !keeps) << status;
    EXPECT_EQ(next->timeout_s, 10) << status;
  }
}

}  // namespace
