#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "fakes/fake_transport.h"
#include "net/exchange_deadline.h"
#include "net/http_transport.h"

namespace {

void ExpectFailed(const HttpReply& reply) {
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.status, 0);
  EXPECT_TRUE(reply.body.empty());
}

// An exchange that does not answer until the test opens the gate. Like the real transport
// it lives for the whole process: an abandoned exchange may still be inside it.
struct GatedTransport : HttpTransport {
  std::mutex lock;
  std::condition_variable changed;
  bool open = false;
  int started = 0;
  int finished = 0;

  HttpReply Exchange(const HttpExchange&, ExchangeCancel&) override {
    std::unique_lock<std::mutex> hold(lock);
    ++started;
    changed.notify_all();
    changed.wait(hold, [&] { return open; });
    ++finished;
    changed.notify_all();
    // A sizeable late reply: if the abandoned state were never freed, the leak check of the
    // sanitizer build would report it.
    return MakeReply(200, std::string(64 * 1024, 'x'));
  }

  void OpenAndWaitForAll(int count) {
    std::unique_lock<std::mutex> hold(lock);
    open = true;
    changed.notify_all();
    changed.wait(hold, [&] { return finished == count; });
  }
};

GatedTransport& NewProcessLifetimeGate() {
  // Never freed, by design; kept reachable so that the leak check knows.
  static std::vector<GatedTransport*>* gates = new std::vector<GatedTransport*>;
  gates->push_back(new GatedTransport);
  return *gates->back();
}

TEST(HttpRequestTest, ClosingFailsAtOnceWithoutAnExchange) {
  FakeTransport transport;
  transport.PushStatus(200, "{}");
  std::atomic<bool> closing{true};
  ExpectFailed(HttpRequest(transport, closing, "http://h/x", true, "a=b", "text/plain", 5));
  ExpectFailed(HttpGet(transport, closing, "http://h/x", 5));
  EXPECT_EQ(transport.ExchangeCount(), 0u);
}

TEST(HttpRequestTest, TimeOutOfZeroOrLessMeansThirtySeconds) {
  const struct {
    int32_t given;
    int32_t effective;
  } cases[] = {{0, 30}, {-1, 30}, {INT32_MIN, 30}, {1, 1}, {8, 8}, {15, 15}};
  for (const auto& c : cases) {
    FakeTransport transport;
    transport.PushStatus(200, "ok");
    std::atomic<bool> closing{false};
    HttpReply reply = HttpGet(transport, closing, "http://h/p", c.given);
    EXPECT_TRUE(reply.ok);
    ASSERT_EQ(transport.ExchangeCount(), 1u);
    EXPECT_EQ(transport.Exchanges()[0].timeout_s, c.effective) << c.given;
  }
}

TEST(HttpRequestTest, OkComesFromTheStatusAlone) {
  const struct {
    int32_t status;
    bool transport_says_ok;
    bool ok;
  } cases[] = {
      {199, true, false}, {200, false, true}, {204, false, true}, {399, false, true},
      {400, true, false}, {404, true, false}, {500, true, false}, {0, true, false},
  };
  for (const auto& c : cases) {
    FakeTransport transport;
    HttpReply scripted;
    scripted.ok = c.transport_says_ok;
    scripted.status = c.status;
    scripted.body = "<html>body of " + std::to_string(c.status) + "</html>";
    transport.Push(scripted);
    std::atomic<bool> closing{false};
    HttpReply reply = HttpGet(transport, closing, "http://h/p", 5);
    EXPECT_EQ(reply.ok, c.ok) << c.status;
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.body, scripted.body) << "error pages reach the caller too";
  }
}

TEST(HttpRequestTest, PostCarriesBodyAndContentTypeGetNeither) {
  FakeTransport transport;
  std::atomic<bool> closing{false};
  HttpRequest(transport, closing, "http://h/api", true, "", "application/x-www-form-urlencoded", 8);
  HttpRequest(transport, closing, "http://h/api", true, "a=1", "text/plain", 8);
  HttpRequest(transport, closing, "http://h/pic", false, "ignored", "ignored/type", 8);
  HttpGet(transport, closing, "http://h/pic2", 10);
  std::vector<HttpExchange> sent = transport.Exchanges();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_TRUE(sent[0].post);
  EXPECT_EQ(sent[0].body, "");
  EXPECT_EQ(sent[0].content_type, "application/x-www-form-urlencoded");
  EXPECT_EQ(sent[1].body, "a=1");
  EXPECT_EQ(sent[1].content_type, "text/plain");
  for (int i : {2, 3}) {
    EXPECT_FALSE(sent[i].post);
    EXPECT_EQ(sent[i].body, "");
    EXPECT_EQ(sent[i].content_type, "");
  }
  EXPECT_EQ(sent[3].url, "http://h/pic2");
  EXPECT_EQ(sent[3].timeout_s, 10);
}

TEST(HttpRequestTest, ThrowingTransportGivesFailedReply) {
  FakeTransport transport;
  transport.SetHandler([](const HttpExchange&) -> HttpReply { throw std::runtime_error("component"); });
  std::atomic<bool> closing{false};
  ExpectFailed(HttpGet(transport, closing, "http://h/p", 5));
}

TEST(HttpRequestTest, RefusedThreadGivesFailedReplyWithoutExchange) {
  FakeTransport transport;
  transport.PushStatus(200, "never");
  HttpExchange exchange;
  exchange.url = "http://h/p";
  HttpReply reply =
      ExchangeWithDeadline(transport, exchange, std::chrono::seconds(5), [](std::function<void()>) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      });
  ExpectFailed(reply);
  EXPECT_EQ(transport.ExchangeCount(), 0u);
}

TEST(HttpRequestTest, DeadlineAbandonsAnExchangeThatNeverAnswers) {
  GatedTransport& transport = NewProcessLifetimeGate();
  std::atomic<bool> closing{false};
  // The real path with its shortest time-out: one second for the whole exchange.
  ExpectFailed(HttpGet(transport, closing, "http://h/slow", 1));
  // The abandoned exchange finishes later; its reply goes nowhere.
  transport.OpenAndWaitForAll(1);
  EXPECT_EQ(transport.started, 1);
}

TEST(HttpRequestTest, ManyAbandonedExchangesFinishSafely) {
  GatedTransport& transport = NewProcessLifetimeGate();
  HttpExchange exchange;
  exchange.url = "http://h/slow";
  constexpr int kCallers = 6;
  std::vector<std::thread> callers;
  std::vector<HttpReply> replies(kCallers);
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back(
        [&, i] { replies[i] = ExchangeWithDeadline(transport, exchange, std::chrono::milliseconds(10)); });
  }
  for (std::thread& caller : callers) caller.join();
  for (const HttpReply& reply : replies) ExpectFailed(reply);
  transport.OpenAndWaitForAll(kCallers);
}

TEST(HttpRequestTest, AnswerWithinTheDeadlineIsReturned) {
  GatedTransport& transport = NewProcessLifetimeGate();
  HttpExchange exchange;
  std::thread opener([&] {
    std::unique_lock<std::mutex> hold(transport.lock);
    transport.changed.wait(hold, [&] { return transport.started == 1; });
    transport.open = true;
    transport.changed.notify_all();
  });
  // Generous deadline: the opener answers as soon as the exchange has begun.
  HttpReply reply = ExchangeWithDeadline(transport, exchange, std::chrono::seconds(60));
  opener.join();
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body.size(), 64u * 1024u);
}

// A host that accepts and never answers: each exchange is abandoned at its deadline, and at the
// cap a new request fails at once without an exchange, until one of them lets go.
// A host whose answers wait until the test lets `open` of them through. Like the real transport
// it lives for the whole process: abandoned calls may outlive the test.
struct CountedGate {
  FakeTransport transport;
  std::mutex lock;
  std::condition_variable changed;
  int open = 0;
};

CountedGate& NewProcessLifetimeCountedGate() {
  static std::vector<CountedGate*>* gates = new std::vector<CountedGate*>;
  gates->push_back(new CountedGate);
  return *gates->back();
}

TEST(HttpRequestTest, AbandonedExchangesAreCapped) {
  CountedGate& gate = NewProcessLifetimeCountedGate();
  FakeTransport& transport = gate.transport;
  transport.SetHandler([&gate](const HttpExchange&) {
    std::unique_lock<std::mutex> hold(gate.lock);
    gate.changed.wait(hold, [&gate] { return gate.open > 0; });
    --gate.open;
    return MakeReply(200, "late");
  });
  AbandonedExchanges abandoned;
  HttpExchange exchange;
  exchange.url = "http://h/never";
  for (int i = 0; i < kMaxAbandonedExchanges; ++i) {
    ExpectFailed(ExchangeWithDeadline(transport, exchange, std::chrono::milliseconds(1), StartDetachedThread,
                                      abandoned));
  }
  EXPECT_EQ(abandoned.alive.load(), kMaxAbandonedExchanges);
  ExpectFailed(
      ExchangeWithDeadline(transport, exchange, std::chrono::seconds(60), StartDetachedThread, abandoned));
  // Every abandoned helper has reached the host by now; the refused request never did.
  while (transport.ExchangeCount() < static_cast<size_t>(kMaxAbandonedExchanges)) std::this_thread::yield();
  EXPECT_EQ(transport.ExchangeCount(), static_cast<size_t>(kMaxAbandonedExchanges))
      << "refused without a call";

  {
    std::lock_guard<std::mutex> hold(gate.lock);
    gate.open = 1;
    gate.changed.notify_all();
  }
  while (abandoned.alive.load() != kMaxAbandonedExchanges - 1) std::this_thread::yield();
  std::thread opener([&] {
    while (transport.ExchangeCount() != static_cast<size_t>(kMaxAbandonedExchanges) + 1)
      std::this_thread::yield();
    std::lock_guard<std::mutex> hold(gate.lock);
    gate.open = 1000;
    gate.changed.notify_all();
  });
  const HttpReply reply =
      ExchangeWithDeadline(transport, exchange, std::chrono::seconds(60), StartDetachedThread, abandoned);
  opener.join();
  EXPECT_EQ(reply.body, "late") << "a request goes through again once one has let go";
  while (abandoned.alive.load() != 0) std::this_thread::yield();
}

// A stack that can cancel is cancelled at the deadline instead of being left to run on.
TEST(HttpRequestTest, DeadlineCancelsWhereTheTransportCan) {
  FakeTransport& transport = NewProcessLifetimeCountedGate().transport;
  transport.SetCancellableHandler([](const HttpExchange&, ExchangeCancel& cancel) {
    std::mutex lock;
    std::condition_variable changed;
    bool cancelled = false;
    cancel.SetAction([&] {
      std::lock_guard<std::mutex> hold(lock);
      cancelled = true;
      changed.notify_all();
    });
    {
      std::unique_lock<std::mutex> hold(lock);
      changed.wait(hold, [&] { return cancelled; });
    }
    EXPECT_TRUE(cancel.ClearAction());
    return HttpReply{};
  });
  AbandonedExchanges abandoned;
  HttpExchange exchange;
  ExpectFailed(ExchangeWithDeadline(transport, exchange, std::chrono::milliseconds(1), StartDetachedThread,
                                    abandoned));
  while (abandoned.alive.load() != 0) std::this_thread::yield();  // the cancelled call returned
}

// The window closes while a request waits for a host that never answers: the wait ends and the
// exchange is cancelled then, not at its deadline an hour later.
TEST(HttpRequestTest, ClosingDuringTheWaitCancelsTheExchange) {
  static std::atomic<bool> closing{false};
  FakeTransport& transport = NewProcessLifetimeCountedGate().transport;
  transport.SetCancellableHandler([](const HttpExchange&, ExchangeCancel& cancel) {
    std::mutex lock;
    std::condition_variable changed;
    bool cancelled = false;
    cancel.SetAction([&] {
      std::lock_guard<std::mutex> hold(lock);
      cancelled = true;
      changed.notify_all();
    });
    closing.store(true);
    {
      std::unique_lock<std::mutex> hold(lock);
      changed.wait(hold, [&] { return cancelled; });
    }
    EXPECT_TRUE(cancel.ClearAction());
    return MakeReply(200, "late");
  });
  AbandonedExchanges abandoned;
  ExpectFailed(ExchangeWithDeadline(transport, HttpExchange{}, std::chrono::hours(1), StartDetachedThread,
                                    abandoned, &closing));
  while (abandoned.alive.load() != 0) std::this_thread::yield();  // the cancelled call returned
}

TEST(HttpRequestTest, ReplyBodyIsLimited) {
  const struct {
    size_t size;
    bool ok;
  } cases[] = {{kMaxReplyBodyBytes, true}, {kMaxReplyBodyBytes + 1, false}};
  for (const auto& c : cases) {
    FakeTransport transport;
    transport.PushStatus(200, std::string(c.size, 'x'));
    const HttpReply reply = ExchangeWithDeadline(transport, HttpExchange{}, std::chrono::seconds(60));
    EXPECT_EQ(reply.ok, c.ok) << c.size;
    EXPECT_EQ(reply.body.size(), c.ok ? c.size : 0u) << c.size;
  }
}

}  // namespace
