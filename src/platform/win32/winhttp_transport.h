#pragma once
// The program's HTTP transport: the core's exchange sequence (net/exchange_sequence.h) run over
// WinHTTP requests, one at a time. WinHTTP only performs each request: it hands over every
// reply, redirects included (its own following is off), reads the body piece by piece so that
// the sequence can stop at the limit, and names its errors, the TLS protocol and the
// certificate's problems as the core's facts. A call past its deadline is cancelled by closing
// its request handle from the waiting thread, which ends the exchange on the spot. Where
// WinHTTP cannot be opened, the exchange goes through MSXML. Secure exchanges ask for TLS 1.2
// and 1.3 where the system can speak them, and the server's certificate is always checked:
// nothing here or anywhere turns the check off. Each request takes the proxy the buyer's system
// names (platform/win32/system_proxy.h). The failure line goes to the debugger output
// (OutputDebugString).

#include "net/http_transport.h"
#include "platform/win32/msxml_transport.h"

class WinhttpTransport final : public HttpTransport {
 public:
  HttpReply Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) override;
  void StartHelper(std::function<void()> body) override;

 private:
  MsxmlTransport fallback_;
};
