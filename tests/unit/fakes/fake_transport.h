#pragma once
// A scripted HttpTransport: each exchange takes the next queued reply (or runs the handler
// when one is set) and is recorded. Safe to call from several task threads at once.

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "net/http_transport.h"

class FakeTransport : public HttpTransport {
 public:
  // Queues the reply for the next exchange not yet answered.
  void Push(HttpReply reply);
  void PushStatus(int32_t status, std::string body);
  void PushFailure(int count = 1);  // no response: status 0, empty body

  // When set, answers every exchange instead of the queue (it may block, e.g. on a gate).
  void SetHandler(std::function<HttpReply(const HttpExchange&)> handler);
  // The same for a handler that registers a cancel action, as a cancellable stack does.
  void SetCancellableHandler(std::function<HttpReply(const HttpExchange&, ExchangeCancel&)> handler);

  // Reply when the queue is empty and no handler is set; the failed reply by default.
  void SetDefault(HttpReply reply);

  // How the helper thread of an exchange starts; a plain thread unless set (a test makes it
  // throw to see what a task does when it is left by an exception).
  void SetHelperStart(std::function<void(std::function<void()>)> start);
  void StartHelper(std::function<void()> body) override;

  std::vector<HttpExchange> Exchanges() const;
  size_t ExchangeCount() const;

  HttpReply Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) override;

 private:
  mutable std::mutex lock_;
  std::deque<HttpReply> replies_;
  std::function<HttpReply(const HttpExchange&, ExchangeCancel&)> handler_;
  HttpReply default_reply_;
  std::function<void(std::function<void()>)> helper_start_;
  std::vector<HttpExchange> exchanges_;
};

// A reply as a real transport would give it: ok from the status.
HttpReply MakeReply(int32_t status, std::string body);
