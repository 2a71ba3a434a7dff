#pragma once
// One synchronous HTTP exchange through WinHTTP. Used where the MSXML component is missing.

#include "net/http_transport.h"

class WinhttpTransport final : public HttpTransport {
 public:
  HttpReply Exchange(const HttpExchange& exchange) override;
};
