#include "fakes/fake_transport.h"

#include <utility>

HttpReply MakeReply(int32_t status, std::string body) {
  HttpReply reply;
  reply.ok = StatusIsOk(status);
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

void FakeTransport::Push(HttpReply reply) {
  std::lock_guard<std::mutex> hold(lock_);
  replies_.push_back(std::move(reply));
}

void FakeTransport::PushStatus(int32_t status, std::string body) { Push(MakeReply(status, std::move(body))); }

void FakeTransport::PushFailure(int count) {
  for (int i = 0; i < count; ++i) Push(HttpReply{});
}

void FakeTransport::SetHandler(std::function<HttpReply(const HttpExchange&)> handler) {
  // An empty function has to stay empty: wrapped in the lambda below it would count as a handler
  // and throw when called.
  if (!handler) {
    SetCancellableHandler(nullptr);
    return;
  }
  SetCancellableHandler([handler = std::move(handler)](const HttpExchange& exchange, ExchangeCancel&) {
    return handler(exchange);
  });
}

void FakeTransport::SetCancellableHandler(
    std::function<HttpReply(const HttpExchange&, ExchangeCancel&)> handler) {
  std::lock_guard<std::mutex> hold(lock_);
  handler_ = std::move(handler);
}

void FakeTransport::SetDefault(HttpReply reply) {
  std::lock_guard<std::mutex> hold(lock_);
  default_reply_ = std::move(reply);
}

void FakeTransport::SetHelperStart(std::function<void(std::function<void()>)> start) {
  std::lock_guard<std::mutex> hold(lock_);
  helper_start_ = std::move(start);
}

void FakeTransport::StartHelper(std::function<void()> body) {
  std::function<void(std::function<void()>)> start;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Copied out so that a starter that runs the body inline can reach this fake again without
    // locking the mutex twice.
    start = helper_start_;
  }
  if (start) {
    start(std::move(body));
  } else {
    HttpTransport::StartHelper(std::move(body));
  }
}

std::vector<HttpExchange> FakeTransport::Exchanges() const {
  std::lock_guard<std::mutex> hold(lock_);
  return exchanges_;
}

size_t FakeTransport::ExchangeCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return exchanges_.size();
}

HttpReply FakeTransport::Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) {
  std::function<HttpReply(const HttpExchange&, ExchangeCancel&)> handler;
  {
    std::lock_guard<std::mutex> hold(lock_);
    exchanges_.push_back(exchange);
    if (!handler_) {
      if (replies_.empty()) return default_reply_;
      HttpReply reply = std::move(replies_.front());
      replies_.pop_front();
      return reply;
    }
    handler = handler_;
  }
  // Outside the lock, so a blocking handler does not stall other callers.
  return handler(exchange, cancel);
}
