#pragma once
// One synchronous HTTP exchange through the MSXML 6 server XML HTTP component, created afresh
// for every request. Where the component cannot be created, the request goes through WinHTTP.

#include "net/http_transport.h"
#include "platform/win32/winhttp_transport.h"

class MsxmlTransport final : public HttpTransport {
 public:
  HttpReply Exchange(const HttpExchange& exchange) override;

 private:
  WinhttpTransport fallback_;
};
