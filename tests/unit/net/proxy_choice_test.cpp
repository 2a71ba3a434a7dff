#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "fakes/thread_waits.h"
#include "net/proxy_choice.h"

namespace {

constexpr const char* kShop = "https://shop.example.com/api/shop";

AutomaticProxyCache::Lookup Finds(std::string proxy) {
  return [proxy] { return AutomaticProxyResult{true, proxy, ""}; };
}

UserProxySettings Named(std::string proxy, std::string bypass = "") {
  UserProxySettings user;
  // Marks the settings as read; the table below pairs settings left without this flag with the
  // machine default.
  user.read = true;
  user.proxy = std::move(proxy);
  user.bypass = std::move(bypass);
  return user;
}

TEST(ProxyChoiceTest, TheUserSettingsDecideTheRoute) {
  UserProxySettings unread;
  UserProxySettings none;
  none.read = true;
  // Holds both a named proxy and a script, so the kAutomatic case below shows that the script
  // outranks the name and that server then stays empty.
  UserProxySettings script = Named("proxy.corp:8080");
  script.auto_config_url = "http://wpad.corp/proxy.pac";
  UserProxySettings detect;
  detect.read = true;
  detect.auto_detect = true;
  // A per-scheme list is matched by the request's scheme: in http=p1:80;https=p2:443 an https
  // address gets p2:443 and an http one p1:80. With http=p1:80 alone, https goes direct and not to
  // the machine default. A space may part entries too, and a matching scheme entry beats a plain
  // one standing before it.
  const struct {
    const char* what;
    UserProxySettings user;
    const char* url;
    ProxyRoute route;
    const char* server;
  } cases[] = {
      {"settings not readable", unread, kShop, ProxyRoute::kMachineDefault, ""},
      {"nothing set", none, kShop, ProxyRoute::kMachineDefault, ""},
      {"named", Named("proxy.corp:8080"), kShop, ProxyRoute::kNamed, "proxy.corp:8080"},
      {"named with a scheme", Named("http://proxy.corp:8080/"), kShop, ProxyRoute::kNamed, "proxy.corp:8080"},
      {"per scheme, https", Named("http=p1:80;https=p2:443"), kShop, ProxyRoute::kNamed, "p2:443"},
      {"per scheme, http", Named("http=p1:80;https=p2:443"), "http://shop.example.com/", ProxyRoute::kNamed,
       "p1:80"},
      {"only for http, an https request", Named("http=p1:80"), kShop, ProxyRoute::kDirect, ""},
      {"a scheme entry before a plain one", Named("any:1 https=p2:2"), kShop, ProxyRoute::kNamed, "p2:2"},
      {"bypass names the shop", Named("proxy.corp:8080", "intranet;shop.example.com"), kShop,
       ProxyRoute::kDirect, ""},
      {"bypass by wildcard, any case", Named("proxy.corp:8080", "*.EXAMPLE.com"), kShop, ProxyRoute::kDirect,
       ""},
      {"bypass of other hosts", Named("proxy.corp:8080", "*.example.org;<local>"), kShop, ProxyRoute::kNamed,
       "proxy.corp:8080"},
      {"<local> bypasses a name without a dot", Named("proxy.corp:8080", "<local>"),
       "https://localhost:18443/", ProxyRoute::kDirect, ""},
      {"automatic by script", script, kShop, ProxyRoute::kAutomatic, ""},
      {"auto-detect", detect, kShop, ProxyRoute::kAutomatic, ""},
      {"not an http address", Named("proxy.corp:8080"), "ftp://shop.example.com/",
       ProxyRoute::kMachineDefault, ""},
  };
  for (const auto& c : cases) {
    const ProxyChoice choice = ChooseProxy(c.user, c.url);
    EXPECT_EQ(choice.route, c.route) << c.what;
    EXPECT_EQ(choice.server, c.server) << c.what;
  }
  // The route alone does not tell which lookup to run, so script_url and auto_detect are checked
  // as well.
  const ProxyChoice by_script = ChooseProxy(script, kShop);
  EXPECT_EQ(by_script.script_url, "http://wpad.corp/proxy.pac");
  EXPECT_FALSE(by_script.auto_detect);
  const ProxyChoice by_detection = ChooseProxy(detect, kShop);
  EXPECT_TRUE(by_detection.auto_detect);
  EXPECT_EQ(by_detection.script_url, "");
}

TEST(ProxyChoiceTest, AnAutomaticAnswerWinsAndAFailedOneFallsBackToTheNamedProxy) {
  UserProxySettings with_named = Named("proxy.corp:8080");
  with_named.auto_detect = true;
  UserProxySettings alone;
  alone.read = true;
  alone.auto_detect = true;
  // Results are given as found, proxy and bypass list. Found with an empty proxy means direct even
  // though the settings name proxy.corp:8080; that name comes back when found is false.
  const struct {
    const char* what;
    UserProxySettings user;
    AutomaticProxyResult result;
    ProxyRoute route;
    const char* server;
  } cases[] = {
      {"script names a proxy", alone, {true, "pac.corp:3128", ""}, ProxyRoute::kNamed, "pac.corp:3128"},
      {"script says direct", with_named, {true, "", ""}, ProxyRoute::kDirect, ""},
      {"script bypasses the shop", alone, {true, "pac.corp:3128", "*.example.com"}, ProxyRoute::kDirect, ""},
      {"lookup failed, named proxy set", with_named, {false, "", ""}, ProxyRoute::kNamed, "proxy.corp:8080"},
      {"lookup failed, nothing else", alone, {false, "", ""}, ProxyRoute::kMachineDefault, ""},
  };
  for (const auto& c : cases) {
    const ProxyChoice choice = ChooseAfterAutomatic(c.user, c.result, kShop);
    EXPECT_EQ(choice.route, c.route) << c.what;
    EXPECT_EQ(choice.server, c.server) << c.what;
  }
}

TEST(ProxyChoiceTest, TheAutomaticLookupRunsOncePerHostAndNotAgainAfterAFailure) {
  AutomaticProxyCache cache;
  int lookups = 0;
  auto finds = [&lookups] {
    ++lookups;
    return AutomaticProxyResult{true, "pac.corp:3128", ""};
  };
  EXPECT_EQ(cache.Get("https://shop.example.com/api/shop", finds).proxy, "pac.corp:3128");
  EXPECT_EQ(cache.Get("https://shop.example.com/qr/1.png", finds).proxy, "pac.corp:3128");
  EXPECT_EQ(lookups, 1);
  auto fails = [&lookups] {
    ++lookups;
    return AutomaticProxyResult{};
  };
  EXPECT_FALSE(cache.Get("https://cdn.example.com/a.png", fails).found);
  // The failure for cdn has just been kept, so img gets no lookup although its host is new and
  // finds would succeed. The count stays at 2: one for shop, one for cdn.
  EXPECT_FALSE(cache.Get("https://img.example.com/b.png", finds).found);
  EXPECT_EQ(lookups, 2);
  // An answer kept before the failure stays.
  EXPECT_TRUE(cache.Get("https://shop.example.com/api/shop", finds).found);
  EXPECT_EQ(lookups, 2);
}

// A first lookup for one host (a picture's) is held by the test; requests for other hosts, the
// shop's kept one or one not asked yet, are answered meanwhile.
TEST(ProxyChoiceTest, ALookupForOneHostDoesNotHoldUpAnother) {
  const struct {
    const char* url;
    const char* answer;
  } cases[] = {
      {kShop, "shop.pac:1"},
      {"https://qr.example.com/1.png", "qr.pac:3"},
  };
  for (const auto& c : cases) {
    AutomaticProxyCache cache;
    cache.Get(kShop, Finds("shop.pac:1"));
    Gate held;
    std::thread picture([&] {
      cache.Get("https://cdn.example.com/a.png", [&held] {
        held.Pass();
        return AutomaticProxyResult{true, "cdn.pac:2", ""};
      });
    });
    held.WaitForArrivals(1);
    std::atomic<bool> answered{false};
    std::string answer;
    std::thread other([&] {
      answer = cache.Get(c.url, Finds(c.answer)).proxy;
      answered = true;
    });
    EXPECT_TRUE(Eventually([&] { return answered.load(); })) << c.url;
    held.Open();
    picture.join();
    other.join();
    EXPECT_EQ(answer, c.answer) << c.url;
  }
}

// Requests for a host whose lookup runs take its answer, found or failed, instead of starting
// another one.
TEST(ProxyChoiceTest, RequestsForAHostBeingLookedUpWaitForThatLookup) {
  const AutomaticProxyResult answers[] = {{true, "pac.corp:3128", ""}, {false, "", ""}};
  for (const AutomaticProxyResult& first_answer : answers) {
    AutomaticProxyCache cache;
    Gate held;
    std::atomic<int> lookups{0};
    std::thread first([&] {
      cache.Get(kShop, [&] {
        ++lookups;
        held.Pass();
        return first_answer;
      });
    });
    held.WaitForArrivals(1);
    AutomaticProxyResult seen[2];
    std::thread waiting[2];
    for (int i = 0; i < 2; ++i) {
      waiting[i] = std::thread([&, i] {
        seen[i] = cache.Get("https://shop.example.com/qr/1.png", [&] {
          ++lookups;
          return AutomaticProxyResult{true, "second.pac:1", ""};
        });
      });
    }
    EXPECT_TRUE(StaysFalse([&] { return lookups.load() > 1; }));
    held.Open();
    first.join();
    for (std::thread& t : waiting) t.join();
    EXPECT_EQ(lookups.load(), 1);
    for (const AutomaticProxyResult& result : seen) {
      EXPECT_EQ(result.found, first_answer.found);
      EXPECT_EQ(result.proxy, first_answer.proxy);
    }
  }
}

// A lookup that throws leaves nothing behind: the next request for that host asks again, and
// other hosts are still looked up.
TEST(ProxyChoiceTest, ALookupThatThrowsIsNotKept) {
  AutomaticProxyCache cache;
  EXPECT_THROW(cache.Get(kShop, []() -> AutomaticProxyResult { throw std::runtime_error("out of memory"); }),
               std::runtime_error);
  EXPECT_EQ(cache.Get(kShop, Finds("pac.corp:3128")).proxy, "pac.corp:3128");
  EXPECT_EQ(cache.Get("https://cdn.example.com/a.png", Finds("cdn.pac:2")).proxy, "cdn.pac:2");
}

}  // namespace
