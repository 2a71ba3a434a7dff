#pragma once
// One synchronous HTTP exchange through the MSXML 6 server XML HTTP component, created afresh
// for every request. Where the component cannot be created, the request goes through WinHTTP.
// A request past its deadline (or running when the program closes) is aborted; the component
// keeps a whole reply body in memory while it arrives, so the deadline is what bounds it.
// Helper threads get a small stack, since abandoned ones may pile up.

#include "net/http_transport.h"
#include "platform/win32/winhttp_transport.h"

class MsxmlTransport final : public HttpTransport {
 public:
  HttpReply Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) override;
  void StartHelper(std::function<void()> body) override;

 private:
  WinhttpTransport fallback_;
};
