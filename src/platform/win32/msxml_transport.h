#pragma once
// One synchronous HTTP exchange through the MSXML 6 server XML HTTP component, created afresh
// for every request; the fallback where WinHTTP cannot be opened. The component hands nothing
// over before the whole body has arrived and keeps all of it in memory meanwhile, so no limit
// of the program's can act on a body while it comes. Under Wine it is worse: `abort` does not
// stop a transfer under way, and a 1 GB reply went on growing in the abandoned request (copied
// whole at every step, under the process heap's lock) until the window could not draw. Where
// the component cannot be created the reply is a failure.

#include "net/http_transport.h"

class MsxmlTransport final : public HttpTransport {
 public:
  HttpReply Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) override;
  void StartHelper(std::function<void()> body) override;
};
