#pragma once
// The core's exchange sequence (net/exchange_sequence.h) over the MSXML 6 server XML HTTP
// component, created afresh for every request; the fallback where WinHTTP cannot be opened.
// The sequence's ok range, 407, length limits, content coding and failure line apply here as
// they do to WinHTTP; its redirect rule does not: the component follows redirects itself, with
// its own limit and https rule, and has no option to stop that. It hands nothing over before
// the whole body has arrived and keeps all of it in memory meanwhile, so the length limits fail
// the reply only once the body is in. Under Wine it is worse: `abort` does not stop a transfer
// under way, and a 1 GB reply went on growing in the abandoned request (copied whole at every
// step, under the process heap's lock) until the window could not draw. It names neither the
// route nor the TLS facts, so its failure line has neither. Where the component cannot be
// created the reply is a failure.

#include "net/http_transport.h"

class MsxmlTransport final : public HttpTransport {
 public:
  HttpReply Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) override;
  void StartHelper(std::function<void()> body) override;
};
