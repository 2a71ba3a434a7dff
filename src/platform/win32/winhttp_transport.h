#pragma once
// One synchronous HTTP exchange through WinHTTP. Used where the MSXML component is missing.
// A call past its deadline is cancelled by closing its request handle from the waiting thread.

#include "net/http_transport.h"

class WinhttpTransport final : public HttpTransport {
 public:
  HttpReply Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) override;
  void StartHelper(std::function<void()> body) override;
};
