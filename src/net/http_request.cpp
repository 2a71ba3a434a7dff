#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include "net/exchange_deadline.h"
#include "net/http_transport.h"

namespace {
constexpr int32_t kDefaultTimeoutS = 30;

// Shared by the waiting caller and the helper thread; whichever lets go last frees it.
struct PendingExchange {
  // Guards done, abandoned and reply. The cancel member has a lock of its own and is used without
  // this one.
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  bool abandoned = false;  // the caller gave up: the helper counts itself out when it returns
  HttpReply reply;
  ExchangeCancel cancel;
};
}  // namespace

bool StatusIsOk(int32_t status) { return status >= 200 && status <= 399; }

void HttpTransport::StartHelper(std::function<void()> body) { StartDetachedThread(std::move(body)); }

void ExchangeCancel::SetAction(std::function<void()> action) {
  std::lock_guard<std::mutex> hold(lock_);
  action_ = std::move(action);
  // Cancel may come before the transport has registered anything; the action then runs here. It
  // runs under lock_, which is not recursive, so an action must not call back into this object.
  if (cancelled_ && !ran_ && action_) {
    ran_ = true;
    action_();
  }
}

bool ExchangeCancel::ClearAction() {
  std::lock_guard<std::mutex> hold(lock_);
  action_ = nullptr;
  // ran_ is not reset, so once an action has run, a later one on the same object does not.
  return ran_;
}

void ExchangeCancel::Cancel() {
  std::lock_guard<std::mutex> hold(lock_);
  cancelled_ = true;
  if (!ran_ && action_) {
    ran_ = true;
    action_();
  }
}

AbandonedExchanges& ProcessAbandonedExchanges() {
  static AbandonedExchanges count;
  return count;
}

HttpReply ExchangeWithDeadline(HttpTransport& transport, const HttpExchange& exchange,
                               std::chrono::milliseconds deadline, const ThreadStart& start,
                               AbandonedExchanges& abandoned, const std::atomic<bool>* closing) {
  if (abandoned.alive.load() >= kMaxAbandonedExchanges) return HttpReply{};
  auto pending = std::make_shared<PendingExchange>();
  HttpTransport* transport_ptr = &transport;
  AbandonedExchanges* abandoned_ptr = &abandoned;
  try {
    // The helper may outlive this call. It therefore holds a share of `pending` and its own copy
    // of `exchange`, while the transport and the counter are reached by pointer and must live
    // until it returns.
    start([pending, transport_ptr, abandoned_ptr, exchange] {
      HttpReply reply;
      try {
        reply = transport_ptr->Exchange(exchange, pending->cancel);
      } catch (...) {
        // A transport that throws gave no response; an escaping exception would end the
        // process from this detached thread.
        reply = HttpReply{};
      }
      // The transport's own verdict is not trusted: only the status decides.
      reply.ok = StatusIsOk(reply.status);
      // The whole reply is reset, so even a 200 with too long a body comes out as not ok with
      // status 0.
      if (reply.body.size() > kMaxReplyBodyBytes) reply = HttpReply{};
      std::lock_guard<std::mutex> hold(pending->lock);
      // The caller sets abandoned and adds to the count under this same lock, so the subtraction
      // cannot come before the addition.
      if (pending->abandoned) {
        abandoned_ptr->alive.fetch_sub(1);
        return;
      }
      pending->reply = std::move(reply);
      pending->done = true;
      pending->finished.notify_one();
    });
  } catch (const std::system_error&) {
    return HttpReply{};
  }
  {
    std::unique_lock<std::mutex> hold(pending->lock);
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
      const auto now = std::chrono::steady_clock::now();
      // Looked at before the deadline, so a reply that is stored just in time still counts. The
      // loop also absorbs spurious wake-ups.
      if (pending->done) return std::move(pending->reply);
      if (now >= until || (closing && closing->load())) break;
      // Nothing wakes the wait when the program starts closing, so it looks now and then.
      const auto slice = closing ? std::min<std::chrono::steady_clock::duration>(until - now, kClosingCheckPeriod)
                                 : until - now;
      // Releases the lock while waiting, which lets the helper store its reply. With `closing`
      // given and 5 ms left, the slice is 5 ms and not the full check period.
      pending->finished.wait_for(hold, slice);
    }
    pending->abandoned = true;
    abandoned.alive.fetch_add(1);
  }
  // Comes after pending->lock is released, so the helper can finish while the action is still
  // running.
  pending->cancel.Cancel();
  return HttpReply{};
}

HttpReply HttpRequest(HttpTransport& transport, const std::atomic<bool>& closing, const std::string& url,
                      bool post, const std::string& body, const std::string& content_type,
                      int32_t timeout_s) {
  if (closing.load()) return HttpReply{};
  HttpExchange exchange;
  exchange.url = url;
  exchange.post = post;
  if (post) {
    exchange.body = body;
    exchange.content_type = content_type;
  }
  // One value serves both as the transport's own time-out and as the deadline enforced here.
  exchange.timeout_s = timeout_s > 0 ? timeout_s : kDefaultTimeoutS;
  return ExchangeWithDeadline(
      transport, exchange, std::chrono::seconds(exchange.timeout_s),
      [&transport](std::function<void()> body) { transport.StartHelper(std::move(body)); },
      ProcessAbandonedExchanges(), &closing);
}

HttpReply HttpGet(HttpTransport& transport, const std::atomic<bool>& closing, const std::string& url,
                  int32_t timeout_s) {
  return HttpRequest(transport, closing, url, false, std::string(), std::string(), timeout_s);
}
