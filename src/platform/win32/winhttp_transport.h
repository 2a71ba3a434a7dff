#pragma once
// One synchronous HTTP exchange through WinHTTP, the program's transport. The program reads the
// body itself, piece by piece: a reply whose Content-Length names more than kMaxReplyBodyBytes
// fails before its body is read, and any other stops being read at that limit. A call past its
// deadline is cancelled by closing its request handle from the waiting thread, which ends the
// exchange on the spot. Where WinHTTP cannot be opened, the exchange goes through MSXML.
// Secure exchanges ask for TLS 1.2 and 1.3 where the system can speak them, and the server's
// certificate is always checked: nothing here or anywhere turns the check off. Each request takes
// the proxy the buyer's system names (platform/win32/system_proxy.h); a proxy that asks for a
// password, a reply in a content coding nobody asked for and a cut body are failed replies.
// Redirects are followed by the core's rule (net/redirect_rule.h). A failed exchange writes one
// line to the debugger output (OutputDebugString): where it went, the step, the error, the TLS
// protocol and the certificate's problems, never the body.

#include "net/http_transport.h"
#include "platform/win32/msxml_transport.h"

class WinhttpTransport final : public HttpTransport {
 public:
  HttpReply Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) override;
  void StartHelper(std::function<void()> body) override;

 private:
  MsxmlTransport fallback_;
};
