#pragma once
// One synchronous HTTP exchange through the MSXML 6 server XML HTTP component, created afresh
// for every request. Where the component cannot be created, the request goes through WinHTTP.
// The component cannot be interrupted from another thread: a request past its deadline is
// abandoned. Helper threads get a small stack, since abandoned ones may pile up.

#include "net/http_transport.h"
#include "platform/win32/winhttp_transport.h"

class MsxmlTransport final : public HttpTransport {
 public:
  HttpReply Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) override;
  void StartHelper(std::function<void()> body) override;

 private:
  WinhttpTransport fallback_;
};
