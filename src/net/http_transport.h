#pragma once
// The HTTP exchange. The platform supplies one blocking exchange (HttpTransport), which runs
// the core's sequence of rules over its own single requests (net/exchange_sequence.h); the
// core's HttpRequest adds the closing rule and a deadline that it enforces itself, because the
// Windows HTTP stacks under Wine ignore their own time-outs.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

struct HttpReply {
  bool ok = false;     // a response with status 200..399 arrived
  int32_t status = 0;  // 0 when no response was obtained
  std::string body;    // raw bytes as received, not terminated
};

// The one ok rule: a response with a status from 200 to 399.
bool StatusIsOk(int32_t status);

struct HttpExchange {
  std::string url;  // UTF-8
  bool post = false;
  std::string body;          // UTF-8, sent only with POST
  std::string content_type;  // empty: no Content-Type header
  int32_t timeout_s = 30;    // effective time-out, always > 0
};

// How the waiting caller ends an exchange that outlives its deadline. A transport whose HTTP
// stack can end a blocking call from another thread (WinHTTP: closing the request handle)
// registers that action for the time of the call; without one the exchange is abandoned and
// runs on until the stack lets go.
class ExchangeCancel {
 public:
  // Registers the action; runs it at once when the exchange has been cancelled already.
  void SetAction(std::function<void()> action);
  // Unregisters the action before what it touches goes away; true when it has run.
  bool ClearAction();
  // Runs the registered action (once), or marks the exchange so that a later SetAction runs it.
  void Cancel();

 private:
  std::mutex lock_;  // held while the action runs, so ClearAction waits for it
  std::function<void()> action_;
  bool cancelled_ = false;
  bool ran_ = false;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // One synchronous exchange. Runs on a helper thread of HttpRequest and may outlive the
  // caller's wait, so an implementation must live for the whole process (or at least until
  // every exchange it started has returned). `cancel` lives at least as long as the call.
  virtual HttpReply Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) = 0;

  // Starts the detached helper thread that runs one exchange; throws std::system_error when
  // the platform refuses a thread. A plain std::thread unless the platform has a cheaper one.
  virtual void StartHelper(std::function<void()> body);
};

// Returns the failed reply at once while `closing` is set; otherwise runs the exchange and
// waits at most the effective time-out (30 s when timeout_s <= 0) for the whole of it. A late
// result is discarded.
HttpReply HttpRequest(HttpTransport& transport, const std::atomic<bool>& closing, const std::string& url,
                      bool post, const std::string& body, const std::string& content_type, int32_t timeout_s);

HttpReply HttpGet(HttpTransport& transport, const std::atomic<bool>& closing, const std::string& url,
                  int32_t timeout_s);
