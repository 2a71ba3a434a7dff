#pragma once
// One synchronous HTTP exchange through the MSXML 6 server XML HTTP component, created afresh
// for every request; used where WinHTTP cannot be opened. The component keeps a whole reply in
// memory before it hands any of it over, so a reply body is bounded only by the deadline, at
// which the request is aborted. Where the component cannot be created the reply is a failure.
// Helper threads get a small stack, since abandoned ones may pile up.

#include "net/http_transport.h"

class MsxmlTransport final : public HttpTransport {
 public:
  HttpReply Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) override;
  void StartHelper(std::function<void()> body) override;
};
