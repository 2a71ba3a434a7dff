#pragma once
// A shop that answers every request at once with the same bytes, on the calling thread: an
// order action then runs from start to publication inside one fuzz input, with the real
// request, deadline and task code in between.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "net/http_transport.h"
#include "session/session_state.h"
#include "shop/shop_context.h"

class AnsweringTransport : public HttpTransport {
 public:
  explicit AnsweringTransport(std::string_view body) : body_(body) {}
  HttpReply Exchange(const HttpExchange&, ExchangeCancel&) override { return HttpReply{true, 200, body_}; }
  // The exchange ends before the caller waits for it.
  void StartHelper(std::function<void()> body) override { body(); }

 private:
  std::string body_;
};

// A session, the answering transport and a shop record whose tasks run before their start
// returns.
struct InlineShop {
  explicit InlineShop(std::string_view reply_body) : transport(reply_body) {
    context.product = &session;
    context.transport = &transport;
    context.tick = [] { return uint32_t{1000}; };
    context.start_thread = [](std::function<void()> body) { body(); };
  }
  SessionState session;
  AnsweringTransport transport;
  ShopContext context;
};
